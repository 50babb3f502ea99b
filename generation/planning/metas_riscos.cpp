// The planning fiscal targets and risks files: MTFIS.CSV and RFIS.CSV from the LDO annexes
// the planning module keeps in the data folder, and MTBIARREC.CSV from the monthly revenue
// forecast.
#include <charconv>
#include <string>
#include <vector>

#include "data/configuracao.h"
#include "data/pacote_xml.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


namespace {

struct ArquivoLdo {
  const char* arquivoLog;    // "MTFIS"
  const char* nome;          // "LDOMETAS.XML"
  const char* descricao;     // what it holds, for the log
  const char* mensagemFalta; // the message box of a missing file
  const char* tituloFalta;
  Icone iconeFalta;
  const char* dica;
  std::vector<const char*> campos;  // fields relied on
};

const ArquivoLdo kMetas{"MTFIS",
                        "LDOMETAS.XML",
                        "DAS METAS FISCAIS",
                        "Entre no Módulo PPA e informe os dados em Programas LDO / Digitação dos anexos.",
                        "Atenção",
                        Icone::Informacao,
                        "INFORMAR EM: MÓDULO PPA - PROGRAMAS LDO - DIGITAÇÃO ANEXOS - METAS \rENTIDADE:  ",
                        {"COD", "VCRRA", "VCRRB", "VCRRC", "VCSTA", "VCSTB", "VCSTC"}};

const ArquivoLdo kRiscos{"RFIS",
                         "LDORISCO.XML",
                         "DOS RISCOS FISCAIS",
                         "Entre no Módulo PPA e informe os dados em Programas LDO / Digitaçaõ dos anexos.",
                         "",
                         Icone::Nenhum,
                         "INFORMAR EM: MÓDULO PPA - PROGRAMAS LDO - DIGITAÇÃO ANEXOS - RISCOS \rENTIDADE:  ",
                         {"VANO1", "DESC2", "VANO2"}};

// A fiscal target: rounded to two decimals, times 100, as a plain number; zero is "000".
std::string ValorMeta(double v) {
  // Read back with from_chars: the process locale (a decimal comma under pt_BR) must not
  // change how the text is read.
  std::string t = Formata_Valor(2, v);
  for (char& c : t)
    if (c == ',') c = '.';
  double lido = 0;
  std::from_chars(t.data(), t.data() + t.size(), lido);
  const double centavos = lido * 100;
  if (centavos == 0) return "000";
  return FormataNumero(centavos);
}

}  // namespace

// Loads a data file of the LDO annexes into `ds`. A missing or unreadable file shows the
// message box, leaves a log record and gives false: the generator then writes no file.
static bool CarregaArquivoLdo(GeraTxt& g, Dataset& ds, const ArquivoLdo& a) {
  const auto inst = LeInstalacao(g.DM);
  const std::string caminho = ProcuraSemCaixa(Diretorio("D"), a.nome);
  if (caminho.empty()) {
    g.ui().Mensagem(a.mensagemFalta, a.tituloFalta, a.iconeFalta);
    g.Log(a.arquivoLog, std::string("ARQUIVO ") + a.descricao + " (" + a.nome + ") NÃO ENCONTRADO. ", inst.registro,
          g.Dica(a.dica, inst.nome));
    return false;
  }
  std::string erro;
  try {
    ds.LoadFromFile(caminho);
    for (const char* campo : a.campos)
      if (!ds.FindField(campo)) erro = std::string("campo ") + campo + " ausente";
  } catch (const ErroPacote& e) {
    erro = e.what();
  }
  if (!erro.empty()) {
    g.ui().Mensagem(std::string("O arquivo ") + caminho + " não pôde ser lido: " + erro, "Atenção", Icone::Aviso);
    g.Log(a.arquivoLog, std::string("ARQUIVO ") + a.descricao + " (" + a.nome + ") INVÁLIDO: " + erro + ". ",
          inst.registro, g.Dica(a.dica, inst.nome));
    ds.Close();
    return false;
  }
  return true;
}

void GeraTxt::IPMTFIS() {
  Dataset& metas = DM.CDS_MTFIS;
  if (!CarregaArquivoLdo(*this, metas, kMetas)) return;
  Cria_Arquivo("MTFIS", "DETALHAMENTO DAS METAS FISCAIS");
  metas.Close();
  const bool temRegistros = AbreComProgresso(metas);

  // The codes written, in their order on the line; the others are passed over.
  static const int kCodigos[] = {1, 2, 3, 4, 6, 7, 8};
  static const char* const kCorrentes[] = {"VCRRA", "VCRRB", "VCRRC"};
  static const char* const kConstantes[] = {"VCSTA", "VCSTB", "VCSTC"};
  std::string correntes[3][7], constantes[3][7];
  CamposDe camposMetas(metas);
  if (!Percorre(metas, [&] {
    const int64_t cod = InteiroOuZero(*this, camposMetas("COD"));
    for (int i = 0; i < 7; ++i) {
      if (kCodigos[i] != cod) continue;
      for (int linha = 0; linha < 3; ++linha) {
        correntes[linha][i] = ValorMeta(RealOuZero(*this, camposMetas(kCorrentes[linha])));
        constantes[linha][i] = ValorMeta(RealOuZero(*this, camposMetas(kConstantes[linha])));
      }
    }
  }))
    return;

  Dataset& cli = DM.cds_aux;
  cli.SetCommandText("SELECT CADCLI.MEXER FROM CADCLI ");
  cli.Open();
  const int64_t exercicio = InteiroOuZero(*this, cli.FieldByName("MEXER"));
  for (int linha = 0; linha < 3; ++linha) {
    std::vector<std::string> campos;
    campos.push_back(linha == 0 ? cli.FieldByName("MEXER").AsString() : std::to_string(exercicio + linha));
    for (int i = 0; i < 7; ++i) campos.push_back(correntes[linha][i]);
    for (int i = 0; i < 7; ++i) campos.push_back(constantes[linha][i]);
    for (int i = 0; i < 7; ++i) campos.push_back("0000");
    EscreveLinha(campos);
  }
  Conclui(false, temRegistros);
}

void GeraTxt::IPRFIS() {
  Dataset& riscos = DM.CDS_RFIS;
  if (!CarregaArquivoLdo(*this, riscos, kRiscos)) return;
  Cria_Arquivo("RFIS", "DETALHAMENTO DOS RISCOS FISCAIS");
  riscos.Close();
  riscos.Open();
  riscos.First();
  const bool temRegistros = riscos.RecordCount() > 0;
  if (!temRegistros) {
    const auto inst = LeInstalacao(DM);
    Log("RFIS", "NÃO ENCONTRADO INFORMAÇÕES REFERENTE AOS RISCOS FISCAIS. ", inst.registro,
        Dica("INFORMAR EM: MÓDULO PPA - PROGRAMAS LDO - DIGITAÇÃO ANEXOS - RISCOS \rENTIDADE:  ", inst.nome));
  }
  IniciaProgresso(riscos.RecordCount());

  Dataset& org = DM.cds_aux;
  org.SetCommandText("SELECT TE.CODAUDESP AS CODORGAO FROM TABEMPRESA te WHERE te.tipo =1");
  org.Open();
  org.First();
  const std::string orgao = CodigoOrgao(org.FieldByName("CODORGAO"));
  Dataset& cli = DM.cds_aux2;
  cli.SetCommandText("SELECT CADCLI.MEXER FROM CADCLI ");
  cli.Open();
  const std::string ano = cli.FieldByName("MEXER").AsString();

  int n = 0;
  CamposDe camposRiscos(riscos);
  if (!Percorre(riscos, [&] {
    ++n;
    const std::string numero = std::to_string(n);
    EscreveLinha({"10", numero, orgao, ano, "10", Valor2(RealOuZero(*this, camposRiscos("VANO1")))});
    // Cut first, then cleaned of ";" and line breaks, so the measure never splits the line.
    EscreveLinha({"11", numero, numero, LimpaTexto(Corta(camposRiscos("DESC2").AsString(), 50)),
                  Valor2(RealOuZero(*this, camposRiscos("VANO2")))});
  }))
    return;
  Conclui(false, temRegistros);
}

void GeraTxt::IPMTBIARREC() {
  Cria_Arquivo("MTBIARREC", "METAS DE ARRECADAÇÃO DE RECEITA");
  Dataset& ds = DM.cds_aux;
  // The forecast alone: a join with the revenue rows would count a code once per row.
  ds.SetCommandText(
      "select  sum(P.vjaneiro)+sum(P.vfevereiro) as bim1 ,      sum(P.vmarco)+sum(P.vabril) as bim2 , "
      "sum(P.vmaio)+sum(P.vjunho) as bim3 , sum(P.vjulho)+sum(P.vagosto) as bim4 , "
      "sum(P.vsetembro)+sum(P.voutubro) as bim5 ,      sum(P.vnovembro)+sum(P.vdezembro) as bim6 from prerec P");
  const bool temRegistros = AbreComProgresso(ds);
  CamposDe campos(ds);
  if (!Percorre(ds, [&] {
    std::vector<std::string> linha;
    for (const char* b : {"bim1", "bim2", "bim3", "bim4", "bim5", "bim6"})
      linha.push_back(Valor2(RealOuZero(*this, campos(b))));
    EscreveLinha(linha);
  }))
    return;
  Conclui(false, temRegistros);
}

}  // namespace gerador
