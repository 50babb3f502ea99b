/*
 * Builds and publishes the shared data module and the connection settings that every connection of
 * the program uses. The constructor ties the query datasets to the module's one connection, gives
 * CdsLogErros and CdsNomesArquivos no connection, sets the fixed query texts and creates those two
 * empty in-memory tables before pointing DM at the instance. ParametrosDoBanco supplies the user,
 * role, password and client library; ConexaoBeforeConnect adds only the database path, and Conecta
 * passes the result to the connection. The two library messages are the texts shown when the
 * client library cannot be used.
 */
#include "data/dm.h"

#include "data/configuracao.h"

namespace gerador {

TDM* DM = nullptr;

const char* const kUsuarioBanco = "KWNTAVO8";
const char* const kPapelBanco = "RoleName";
const char* const wrmk = GERADOR_SENHA_BANCO;

namespace {
// cds_aux2 and cds_aux5 both run this text, so a change here changes both lookups.
const char* const kTextoMunicipios = "select * from tabmunicipio where uf= 'MG' and cocep is not null";
}

TDM::TDM()
    : CdsCliente("CdsCliente", &Conexao),
      CdsEntidade("CdsEntidade", &Conexao),
      CdsLogErros("CdsLogErros"),
      CdsNomesArquivos("CdsNomesArquivos"),
      cds_aux("cds_aux", &Conexao),
      cds_aux1("cds_aux1", &Conexao),
      cds_aux2("cds_aux2", &Conexao),
      cds_aux3("cds_aux3", &Conexao),
      cds_aux4("cds_aux4", &Conexao),
      cds_aux5("cds_aux5", &Conexao),
      cds_aux6("cds_aux6", &Conexao),
      cds_dsp("cds_dsp", &Conexao),
      cds_rec("cds_rec", &Conexao),
      cds_temp_1("cds_temp_1", &Conexao),
      qrAtualiza("qrAtualiza", &Conexao),
      CDS_MTFIS("CDS_MTFIS", &Conexao),
      CDS_RFIS("CDS_RFIS", &Conexao) {
  CdsCliente.SetCommandText("select * from cadcli");
  CdsEntidade.SetCommandText("SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC");
  cds_aux2.SetCommandText(kTextoMunicipios);
  cds_aux5.SetCommandText(kTextoMunicipios);
  CriaLogErros();
  CriaNomesArquivos();
  // DM is assigned only at the end of the constructor, after the in-memory tables exist, so code
  // reaching the module through DM sees it fully built.
  DM = this;
}

TDM::~TDM() {
  // The global is cleared only if it still points here, so destroying another TDM does not clear
  // the pointer to the live one.
  if (DM == this) DM = nullptr;
}

ParametrosConexao ParametrosDoBanco(const std::string& banco) {
  ParametrosConexao p;
  p.banco = banco;
  p.biblioteca = BibliotecaCliente();
  p.usuario = kUsuarioBanco;
  // The password always comes from the build-time value behind wrmk; only the database path and
  // library vary between connections.
  p.senha = wrmk;
  p.papel = kPapelBanco;
  return p;
}

ParametrosConexao TDM::ConexaoBeforeConnect() const { return ParametrosDoBanco(CaminhoBanco()); }

// The parameters are rebuilt on every call, so each connection asks again for the current database
// path.
void TDM::Conecta() { Conexao.Abre(ConexaoBeforeConnect()); }

void TDM::CriaLogErros() {
  // Closing first and then CreateDataSet replaces fields and rows together, so any earlier log
  // rows are gone and the table reopens empty with exactly these six fields.
  CdsLogErros.Close();
  CdsLogErros.ClearFieldDefs();
  CdsLogErros.AddFieldDef("ARQUIVO", TipoCampo::String, 50);
  CdsLogErros.AddFieldDef("LINHA", TipoCampo::Integer);
  CdsLogErros.AddFieldDef("DESCRICAO", TipoCampo::String, 5000);
  CdsLogErros.AddFieldDef("RESOLVER", TipoCampo::String, 5000);
  CdsLogErros.AddFieldDef("DATA", TipoCampo::Date);
  CdsLogErros.AddFieldDef("HORA", TipoCampo::Time);
  CdsLogErros.CreateDataSet();
}

void TDM::CriaNomesArquivos() {
  // Whole paths: a path cut short would escape the clean-up after packing.
  CdsNomesArquivos.Close();
  CdsNomesArquivos.ClearFieldDefs();
  CdsNomesArquivos.AddFieldDef("Endereco", TipoCampo::String, 4096);
  CdsNomesArquivos.CreateDataSet();
}

void TDM::Limpa_Filtros() {
  // cds_aux is left out on purpose by the list, so its filter survives this call.
  for (Dataset* d : {&cds_aux1, &cds_aux2, &cds_aux3, &cds_aux4, &cds_aux5, &cds_aux6, &cds_dsp, &cds_rec}) {
    d->SetFilter("");
    d->SetFiltered(false);
  }
}

std::string MensagemBibliotecaAusente(const std::string& biblioteca) {
  return "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (" + biblioteca +
         ") !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
         "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado.";
}

}  // namespace gerador

namespace gerador {

std::string MensagemBiblioteca(const ErroBiblioteca& e) {
  if (e.Ausente()) return MensagemBibliotecaAusente(e.Biblioteca());
  return "A biblioteca " + e.Biblioteca() +
         " foi carregada, mas não é a biblioteca cliente do Firebird !!! \r\rSOLUÇÃO:\rInforme na chave DLL do "
         "arquivo tavo.ini a biblioteca cliente do Firebird (fbclient), ou deixe a chave em branco.\r\rO Sistema "
         "será finalizado.";
}

}  // namespace gerador
