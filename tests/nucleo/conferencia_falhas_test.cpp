// The archive check against the program's own output: every archive the demo municipality
// gives (the three document kinds, three months, every entity) has no layout finding, and
// copies of them with one known fault each (a date that does not exist, a letter among
// digits, a text past its length, a value outside its closed list, an account number with a
// letter, a field more or less, an unknown record type, the last line without CR LF, a byte
// Windows-1252 lacks, a bare LF, a line in a file that must go empty) have that fault found,
// at its file, line and field, and nothing else new. Every file of every kind gets one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/configuracao.h"
#include "db/demo.h"
#include "generation/conferencia.h"
#include "generation/gera_txt.h"
#include "generation/layout/layout.h"
#include "generation/municipios.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/gravador.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the demo's archives

// One run of the demo: its document kind, entity and month, and the archive it wrote.
struct Arquivo {
  int tipo;
  int entidade;
  int mes;  // 0 for the planning instruments
  std::string caminho;
};

struct Caso;  // a fault put into a copy of a demo archive (below)

class ConferenciaFalhasTest : public ::testing::Test {
 protected:
  // The demo municipality built once, and every archive of it: the planning instruments and
  // the inclusion of programmes of the city hall and of the chamber, the monthly follow-up of
  // every entity in January, February and March. Each kind and entity in a folder of its own
  // (the planning archive's name does not name the entity), the months of the monthly kind
  // together, as the check finds the earlier months beside an archive.
  static void SetUpTestSuite() {
    pasta_ = new std::string(PastaTemporaria("gerador-conf-falhas"));
    arquivos_ = new std::vector<Arquivo>;
    logs_ = new std::vector<std::string>;
    Configuracao::DefineArquivo(ConstroiDemo(*pasta_ + "base/"));
    for (int entidade : {1, 2}) {
      Executa(0, entidade, 0, "ip" + std::to_string(entidade) + "/");
      Executa(2, entidade, 3, "aip" + std::to_string(entidade) + "/");
    }
    for (int entidade : {1, 2, 3})
      for (int mes : {1, 2, 3}) Executa(1, entidade, mes, "am/");
  }
  static void TearDownTestSuite() {
    Configuracao::DefineArquivo("");
    fs::remove_all(*pasta_);
    delete pasta_;
    delete arquivos_;
    delete logs_;
  }

  static void Executa(int tipo, int entidade, int mes, const std::string& subpasta) {
    static const char* const kMeses[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março"};
    const std::string saida = *pasta_ + subpasta;
    fs::create_directories(saida);
    TDM dm;
    dm.Conecta();
    Gravador ui;
    GeraTxt g(dm, ui);
    g.ComboBox_mun = ListaMunicipios()[IndiceMunicipio(kMunicipioDemo)];
    g.edEmpresa = std::to_string(entidade);
    g.rzradio_doc = tipo;
    g.RzRadioGroup_lrf = 0;
    if (mes > 0) {
      g.combobox_mes = kMeses[mes - 1];
      g.combobox_mes_index = mes - 1;
    }
    g.edpasta = saida;
    const std::string rotulo =
        "documento " + std::to_string(tipo) + ", entidade " + std::to_string(entidade) + ", mês " + std::to_string(mes);
    ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << rotulo << ": " << g.ErroExecucao();
    ASSERT_FALSE(g.ArquivoCompactado().empty()) << rotulo;
    arquivos_->push_back({tipo, entidade, mes, g.ArquivoCompactado()});
    for (const auto& e : EntradasLog(dm))
      if (e.arquivo == kArquivoConferencia) logs_->push_back(rotulo + ": " + e.descricao);
  }

  // Puts the fault of `c` into a copy of its demo archive (in a folder of its own, the `n`th)
  // and checks that copy against the original.
  static void VerificaCaso(const Caso& c, int n);

  static const Arquivo& DaDemo(int tipo, int entidade, int mes) {
    for (const auto& a : *arquivos_)
      if (a.tipo == tipo && a.entidade == entidade && a.mes == mes) return a;
    throw std::logic_error("arquivo da demonstração que não foi gerado");
  }

  static std::string* pasta_;
  static std::vector<Arquivo>* arquivos_;
  static std::vector<std::string>* logs_;  // the runs' own findings
};

std::string* ConferenciaFalhasTest::pasta_ = nullptr;
std::vector<Arquivo>* ConferenciaFalhasTest::arquivos_ = nullptr;
std::vector<std::string>* ConferenciaFalhasTest::logs_ = nullptr;

// ---------------------------------------------------------------- copies with one fault

// The lines of an entry without their CR LF (a last line without it kept as it is).
std::vector<std::string> Linhas(const std::string& bytes) {
  std::vector<std::string> r;
  for (size_t i = 0; i < bytes.size();) {
    size_t f = bytes.find("\r\n", i);
    if (f == std::string::npos) {
      r.push_back(bytes.substr(i));
      break;
    }
    r.push_back(bytes.substr(i, f - i));
    i = f + 2;
  }
  return r;
}

std::string Junta(const std::vector<std::string>& linhas) {
  std::string s;
  for (const auto& l : linhas) s += l + "\r\n";
  return s;
}

std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> r;
  size_t i = 0;
  while (true) {
    const size_t f = linha.find(';', i);
    r.push_back(linha.substr(i, f == std::string::npos ? std::string::npos : f - i));
    if (f == std::string::npos) return r;
    i = f + 1;
  }
}

std::string JuntaCampos(const std::vector<std::string>& campos) {
  std::string s;
  for (size_t i = 0; i < campos.size(); ++i) s += (i ? ";" : "") + campos[i];
  return s;
}

// `origem` written again as `destino` with the entry `entrada` replaced by `bytes`.
void CopiaCom(const std::string& origem, const std::string& destino, const std::string& entrada,
              const std::string& bytes) {
  const std::string fontes = PastaTemporaria("gerador-conf-falhas-fontes");
  for (const auto& e : LeEntradasZip(origem))
    GravaArquivo(fontes + e.nome, e.nome == entrada ? bytes : LeEntradaZip(origem, e.nome));
  const auto r = Zipar(fontes, "PACOTE.ZIP");
  fs::remove(destino);
  fs::rename(r.arquivo, destino);
  fs::remove_all(fontes);
}

// A finding as the test compares it.
using Chave = std::tuple<TipoAchado, std::string, long long, int, std::string>;

std::multiset<Chave> Chaves(const ResultadoConferencia& r) {
  std::multiset<Chave> s;
  for (const auto& a : r.achados) s.insert({a.tipo, a.arquivo, a.linha, a.campo, a.descricao});
  return s;
}

std::string Texto(const std::multiset<Chave>& s) {
  std::string t;
  for (const auto& [tipo, arquivo, linha, campo, descricao] : s)
    t += TextoAchado({tipo, arquivo, linha, campo, descricao, ""}) + "\n";
  return t;
}

// The archive `arquivo` checked where it lies, with the earlier months' archives beside it.
ResultadoConferencia Confere(const std::string& arquivo) { return Conferencia().Confere(arquivo); }

// ---------------------------------------------------------------- the tests

TEST_F(ConferenciaFalhasTest, ArquivosDaDemoNaoTemFalhaDeLeiaute) {
  EXPECT_EQ(arquivos_->size(), 2u + 2u + 9u);
  std::set<std::string> vistos;  // files of each kind that held lines somewhere
  for (const auto& a : *arquivos_) {
    SCOPED_TRACE(a.caminho);
    const auto r = Confere(a.caminho);
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    EXPECT_EQ(r.tipo, a.tipo);
    for (const auto& f : r.achados) {
      EXPECT_NE(f.tipo, TipoAchado::Leiaute) << TextoAchado(f);
      EXPECT_NE(f.tipo, TipoAchado::Pacote) << TextoAchado(f);
    }
    for (const auto& f : r.arquivos)
      if (f.linhas > 0) vistos.insert(std::to_string(a.tipo) + f.nome);
  }
  // No run called its own output an internal error.
  for (const auto& l : *logs_) EXPECT_EQ(l.find("ERRO INTERNO"), std::string::npos) << l;
  // The demo fills every file that is not always empty, so that each has its fault below.
  for (int tipo : {0, 1, 2}) {
    const layout::Documento* d = layout::DocumentoDoTipo(tipo);
    for (size_t i = 0; i < d->nArquivos; ++i)
      if (!d->arquivos[i].vazio)
        EXPECT_TRUE(vistos.count(std::to_string(tipo) + d->arquivos[i].nome + ".CSV")) << tipo << " " << d->arquivos[i].nome;
  }
}

// What a fault does to the line (or the entry) it is put in.
enum class Falha {
  Valor,             // the field `campo` takes `valor`
  CampoAMais,        // ";" and `valor` added at the end of the line
  CampoAMenos,       // the last field taken out
  TipoDesconhecido,  // the record type becomes `valor`
  SemCrLfFinal,      // the last line of the entry loses its CR LF
  LfSemCr,           // the line ends in LF alone
  LinhaNoVazio,      // a line in a file that must go empty
};

struct Caso {
  int tipo;              // document kind
  const char* arquivo;   // "EMP"
  const char* registro;  // record type of the line (its first line of that type); nullptr: the first line
  Falha falha;
  int campo;             // for Valor, the field; otherwise the field the finding names
  std::string valor;
  const char* trecho;    // in the finding's description
};

const std::string k101(101, 'A');

// One fault per file of every kind, the classes spread over them. The monthly faults go into
// the city hall's March, the others into the city hall's archive of their kind.
const Caso kCasos[] = {
    // ---- planning instruments
    {0, "IDE", nullptr, Falha::Valor, 9, "29022013", "não é uma data"},
    {0, "ORGAO", nullptr, Falha::Valor, 3, "06", "não é um dos valores"},
    {0, "LPP", nullptr, Falha::CampoAMais, 0, "X", "tem 7 campos"},
    {0, "LOA", nullptr, Falha::Valor, 2, "31112011", "não é uma data"},
    {0, "LDO", nullptr, Falha::CampoAMenos, 0, "", "tem 5 campos"},
    {0, "UOC", nullptr, Falha::Valor, 4, std::string(51, 'A'), "o leiaute admite 50"},
    {0, "PRO", nullptr, Falha::Valor, 2, k101, "o leiaute admite 100"},
    {0, "AMP", "10", Falha::Valor, 3, "1X", "não são dígitos"},
    {0, "DSP", "11", Falha::TipoDesconhecido, 1, "19", "desconhecido"},
    {0, "REC", "10", Falha::Valor, 4, "97", "não é um dos valores"},
    {0, "MTFIS", nullptr, Falha::Valor, 8, "5O", "não é um número inteiro"},
    {0, "RFIS", "11", Falha::Valor, 4, "RISCO\x81", "Windows-1252"},
    {0, "MTBIARREC", nullptr, Falha::LfSemCr, 0, "", "LF sem CR"},
    // ---- monthly follow-up
    {1, "IDE", nullptr, Falha::Valor, 6, "ZQ", "não é um dos valores"},
    {1, "ORGAO", "11", Falha::Valor, 4, "1X345", "não são dígitos"},
    {1, "REC", "10", Falha::Valor, 6, k101, "o leiaute admite 100"},
    {1, "ARC", nullptr, Falha::LinhaNoVazio, 0, "", "deve ir vazio"},
    {1, "LAO", "30", Falha::Valor, 9, "ZQ", "não é um dos valores"},
    {1, "AOC", "10", Falha::Valor, 13, "31022012", "não é uma data"},
    {1, "CTB", "10", Falha::Valor, 7, "1X345", "não são dígitos"},
    {1, "CAIXA", "12", Falha::CampoAMenos, 0, "", "tem 4 campos"},
    {1, "CONTRATOS", "12", Falha::TipoDesconhecido, 1, "19", "desconhecido"},
    {1, "REGLIC", nullptr, Falha::LinhaNoVazio, 0, "", "deve ir vazio"},
    {1, "ABERLIC", "10", Falha::LfSemCr, 0, "", "LF sem CR"},
    {1, "RESPLIC", "20", Falha::Valor, 9, "30022012", "não é uma data"},
    {1, "HABLIC", "10", Falha::Valor, 6, "3", "não é um dos valores"},
    {1, "JULGLIC", "10", Falha::Valor, 7, "2134X678000101", "não são dígitos"},
    {1, "HOMOLIC", "10", Falha::CampoAMais, 0, "X", "tem 11 campos"},
    {1, "PARELIC", "10", Falha::Valor, 9, std::string(51, 'A'), "o leiaute admite 50"},
    {1, "REGADESAO", nullptr, Falha::LinhaNoVazio, 0, "", "deve ir vazio"},
    {1, "DISPENSA", "13", Falha::Valor, 14, "1\x81" "0", "Windows-1252"},
    {1, "EMP", "10", Falha::Valor, 21, "31042012", "não é uma data"},
    {1, "EMP", "10", Falha::Valor, 13, "03", "não é um dos valores"},
    {1, "ANL", "10", Falha::Valor, 9, std::string(201, 'A'), "o leiaute admite 200"},
    {1, "RSP", "20", Falha::Valor, 10, "3", "não é um dos valores"},
    {1, "LQD", "10", Falha::Valor, 12, "3334445556X", "não são dígitos"},
    {1, "ALQ", "10", Falha::Valor, 11, "ZQ", "não é um dos valores"},
    {1, "EXT", nullptr, Falha::SemCrLfFinal, 0, "", "não termina com CR LF"},
    {1, "OPS", "10", Falha::Valor, 3, "ZQ", "não é um dos valores"},
    {1, "OPS", "12", Falha::Valor, 8, "1X345", "não são dígitos"},
    {1, "AOP", nullptr, Falha::CampoAMenos, 0, "", "tem 11 campos"},
    {1, "NTF", "10", Falha::Valor, 8, "PAPELARIA\x81", "Windows-1252"},
    {1, "CVC", "11", Falha::Valor, 8, "32032012", "não é uma data"},
    {1, "DDC", nullptr, Falha::LinhaNoVazio, 0, "", "deve ir vazio"},
    {1, "PARPPS", nullptr, Falha::LinhaNoVazio, 0, "", "deve ir vazio"},
    {1, "DCLRF", nullptr, Falha::LinhaNoVazio, 0, "", "deve ir vazio"},
    // ---- the forms of fewer fields: a number with a decimal comma, four implied decimals,
    // blanks, a list of texts with blanks, an empty constant
    {0, "LPP", nullptr, Falha::Valor, 5, std::string(7, ' '), "não são 8 espaços"},
    {1, "ABERLIC", "11", Falha::Valor, 11, "2.5", "não é um número"},
    {1, "ABERLIC", "12", Falha::Valor, 9, "1990", "4 casas decimais"},
    {1, "RSP", "20", Falha::Valor, 15, "X", "não é um espaço em branco"},
    {1, "CONTRATOS", "10", Falha::Valor, 20, "Empreitada", "não é um dos valores"},
    {1, "DISPENSA", "12", Falha::Valor, 7, "1", "não é um dos valores"},
    // ---- inclusion of programmes
    {2, "IDE", nullptr, Falha::Valor, 6, "ZQ", "não é um dos valores"},
    {2, "PROANUAL", nullptr, Falha::Valor, 6, "00002011", "não é uma data"},
    {2, "AMPANUAL", nullptr, Falha::Valor, 1, "0X", "pelo menos 2"},
};

TEST_F(ConferenciaFalhasTest, FalhaInjetadaEAchadaNoArquivoNaLinhaENoCampo) {
  // Every file of every kind has a fault of its own in the table.
  for (int tipo : {0, 1, 2}) {
    const layout::Documento* d = layout::DocumentoDoTipo(tipo);
    for (size_t i = 0; i < d->nArquivos; ++i)
      EXPECT_TRUE(std::any_of(std::begin(kCasos), std::end(kCasos), [&](const Caso& c) {
        return c.tipo == tipo && std::string(c.arquivo) == d->arquivos[i].nome;
      })) << tipo << " " << d->arquivos[i].nome;
  }

  int n = 0;
  for (const auto& c : kCasos) VerificaCaso(c, ++n);
}

void ConferenciaFalhasTest::VerificaCaso(const Caso& c, int n) {
  {
    const std::string entrada = std::string(c.arquivo) + ".CSV";
    SCOPED_TRACE(std::to_string(c.tipo) + " " + entrada + " " + std::to_string(c.campo) + " \"" + c.valor + "\"");
    const Arquivo& original = DaDemo(c.tipo, 1, c.tipo == 1 ? 3 : c.tipo == 2 ? 3 : 0);
    std::vector<std::string> linhas = Linhas(LeEntradaZip(original.caminho, entrada));

    // The line the fault goes into.
    size_t i = 0;
    if (c.falha == Falha::SemCrLfFinal) {
      ASSERT_FALSE(linhas.empty());
      i = linhas.size() - 1;
    } else if (c.registro != nullptr) {
      while (i < linhas.size() && Campos(linhas[i])[0] != c.registro) ++i;
    }
    if (c.falha != Falha::LinhaNoVazio) ASSERT_LT(i, linhas.size()) << "a demonstração não tem a linha";

    std::string bytes;
    long long linha = static_cast<long long>(i) + 1;
    int campo = c.campo;
    switch (c.falha) {
      case Falha::Valor: {
        auto campos = Campos(linhas[i]);
        ASSERT_LT(static_cast<size_t>(c.campo - 1), campos.size());
        ASSERT_NE(campos[static_cast<size_t>(c.campo - 1)], c.valor);
        campos[static_cast<size_t>(c.campo - 1)] = c.valor;
        linhas[i] = JuntaCampos(campos);
        bytes = Junta(linhas);
        // A byte the code page lacks is a fault of the line, not of the field.
        if (c.valor.find('\x81') != std::string::npos) campo = 0;
        break;
      }
      case Falha::CampoAMais:
        linhas[i] += ";" + c.valor;
        bytes = Junta(linhas);
        break;
      case Falha::CampoAMenos: {
        auto campos = Campos(linhas[i]);
        campos.pop_back();
        linhas[i] = JuntaCampos(campos);
        bytes = Junta(linhas);
        break;
      }
      case Falha::TipoDesconhecido: {
        auto campos = Campos(linhas[i]);
        campos[0] = c.valor;
        linhas[i] = JuntaCampos(campos);
        bytes = Junta(linhas);
        break;
      }
      case Falha::SemCrLfFinal:
        bytes = Junta(linhas);
        bytes.resize(bytes.size() - 2);
        break;
      case Falha::LfSemCr:
        bytes = Junta(linhas);
        bytes.erase(Junta(std::vector<std::string>(linhas.begin(), linhas.begin() + static_cast<long>(i) + 1)).size() - 2,
                    1);
        break;
      case Falha::LinhaNoVazio:
        ASSERT_TRUE(linhas.empty());
        bytes = "10;1\r\n";
        linha = 0;
        break;
    }

    // The copy beside copies of the other archives of its folder, under the original's name.
    const std::string pasta = *pasta_ + "caso" + std::to_string(n) + "/";
    fs::create_directories(pasta);
    for (const auto& a : *arquivos_)
      if (fs::path(a.caminho).parent_path() == fs::path(original.caminho).parent_path() && a.caminho != original.caminho)
        fs::copy_file(a.caminho, pasta + fs::path(a.caminho).filename().string());
    const std::string copia = pasta + fs::path(original.caminho).filename().string();
    CopiaCom(original.caminho, copia, entrada, bytes);

    const auto antes = Chaves(Confere(original.caminho));
    const auto depois = Chaves(Confere(copia));
    std::multiset<Chave> novos;
    std::set_difference(depois.begin(), depois.end(), antes.begin(), antes.end(), std::inserter(novos, novos.end()));
    ASSERT_EQ(novos.size(), 1u) << Texto(novos);
    const auto& [tipo, arquivo, l, f, descricao] = *novos.begin();
    EXPECT_EQ(tipo, TipoAchado::Leiaute) << descricao;
    EXPECT_EQ(arquivo, entrada);
    EXPECT_EQ(l, linha) << descricao;
    EXPECT_EQ(f, campo) << descricao;
    EXPECT_NE(descricao.find(c.trecho), std::string::npos) << descricao;
    // Nothing that was found in the original went missing either.
    EXPECT_TRUE(std::includes(depois.begin(), depois.end(), antes.begin(), antes.end()));
    fs::remove_all(pasta);
  }
}

// What the generators write is what the check takes, in the forms that were once called an
// internal error: fiscal targets below 1.00, negative and zero as plain signed integers of
// cents, a target the annex lacks as an empty field; a vehicle's trips right after its record
// 10 when it has no expense in the month.
TEST_F(ConferenciaFalhasTest, FormasQueOGeradorEscrevePassam) {
  const Arquivo& ip = DaDemo(0, 1, 0);
  auto mtfis = Linhas(LeEntradaZip(ip.caminho, "MTFIS.CSV"));
  ASSERT_EQ(mtfis.size(), 3u);
  auto campos = Campos(mtfis[0]);
  campos[1] = "50";
  campos[2] = "-1000";
  campos[3] = "000";
  campos[4] = "";
  mtfis[0] = JuntaCampos(campos);

  const Arquivo& marco = DaDemo(1, 1, 3);
  auto cvc = Linhas(LeEntradaZip(marco.caminho, "CVC.CSV"));
  // The vehicle of the trips loses its expenses: its records 12 follow its record 10.
  std::string placa;
  for (const auto& l : cvc)
    if (Campos(l)[0] == "12") placa = Campos(l)[3];
  ASSERT_FALSE(placa.empty()) << "a demonstração não tem viagens em março";
  const size_t antes = cvc.size();
  cvc.erase(std::remove_if(cvc.begin(), cvc.end(),
                           [&](const std::string& l) { return Campos(l)[0] == "11" && Campos(l)[3] == placa; }),
            cvc.end());
  ASSERT_LT(cvc.size(), antes);

  const std::string pasta = *pasta_ + "formas/";
  fs::create_directories(pasta);
  CopiaCom(ip.caminho, pasta + fs::path(ip.caminho).filename().string(), "MTFIS.CSV", Junta(mtfis));
  for (const auto& a : *arquivos_)
    if (a.tipo == 1 && a.entidade == 1 && a.mes < 3) fs::copy_file(a.caminho, pasta + fs::path(a.caminho).filename().string());
  CopiaCom(marco.caminho, pasta + fs::path(marco.caminho).filename().string(), "CVC.CSV", Junta(cvc));
  for (const std::string nome : {fs::path(ip.caminho).filename().string(), fs::path(marco.caminho).filename().string()}) {
    const auto r = Confere(pasta + nome);
    EXPECT_TRUE(r.erro.empty()) << r.erro;
    EXPECT_EQ(Texto(Chaves(r)), Texto(Chaves(Confere(nome == fs::path(ip.caminho).filename().string() ? ip.caminho
                                                                                                        : marco.caminho))))
        << nome;
  }
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace gerador::teste
