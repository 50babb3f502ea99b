// The planning identification and organ files: IDE.CSV and ORGAO.CSV.
#include <string>

#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


namespace {

// Gregorian leap-year rule: a multiple of 4 that is not a multiple of 100, or a multiple of 400.
// For example, 2000 is a leap year and 1900 is not.
bool Bissexto(int64_t ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

// First year of the four-year plan that holds the working year: the plans start two years
// after a leap year (2010, 2014, 2018 ...).
int64_t PrimeiroAnoPpa(int64_t exercicio) {
  // Trace for 2021: the count goes down to 2020, and 2021 < 2022, so the plan starts in 2018. For
  // 2023: 2023 >= 2022, so it starts in 2022. For 2020: it starts in 2018, since that leap year is
  // the last of the earlier plan.
  int64_t l = exercicio;
  // A year outside the calendar never reaches a leap year by counting down: stop at 0.
  while (l > 0 && !Bissexto(l)) --l;
  // With a working year of 0 (an empty MEXER read as zero) the loop never runs, and the result is
  // -2.
  return exercicio >= l + 2 ? l + 2 : l - 2;
}

}  // namespace

void GeraTxt::IPIDE(bool relatorioLrf, int periodicidadeLrf) {
  Cria_Arquivo("IDE", "IDENTIFICAÇÃO DA REMESSA");
  Dataset& cli = DM.cds_aux;
  cli.SetCommandText("select * from cadcli");
  const bool temRegistros = AbreComProgresso(cli);

  // The working year is read once, before the loop, so every line written carries that one year
  // and its plan.
  const int64_t exercicio = InteiroOuZero(*this, cli.FieldByName("MEXER"));
  const int64_t ppaInicio = PrimeiroAnoPpa(exercicio);
  // The end year is inclusive: a plan starting in 2018 ends in 2021.
  const int64_t ppaFim = ppaInicio + 3;

  Dataset& ent = DM.cds_aux2;
  ent.SetCommandText("select * from tabempresa where empresa = " + std::to_string(empresa));
  ent.Open();
  ent.First();

  const std::string cnpj = Somente_Numeros(cli.FieldByName("cgc").AsString());
  const std::string orgao = CodigoOrgao(ent.FieldByName("codaudesp"));
  const std::string municipio = CodigoMunicipio();
  // Only the digits of the first ten characters of the current date and time are kept.
  const std::string data = Somente_Numeros(PrimeirosCaracteres(FormataDataHora(DataHora::Agora()), 10));
  // Type "02" goes only to an entity whose tipo is "1". Any other entity gets an empty field.
  const std::string tipo = ent.FieldByName("tipo").AsString() == "1" ? "02" : "";

  // The organ code, CNPJ and date are passed with the hint prefix and the entity's record and name
  // before any line is written.
  ChecaIdentificacao("IDE", ent.RecNo(), ent.FieldByName("NOME").AsString(),
                     {orgao, cnpj, data,
                      "INFORMAR EM: MÓDULO ORÇAMENTO - CADASTROS AUXILIARES - ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE\rENTIDADE:  "});

  // A single space keeps the periodicity column in place when the remittance is not an LRF report.
  const std::string periodicidade = relatorioLrf ? std::to_string(periodicidadeLrf) : " ";
  // When Percorre gives false, the method returns at once, and Conclui is never called for this
  // file.
  if (!Percorre(cli, [&] {
        EscreveLinha({municipio, cnpj, orgao, tipo, std::to_string(exercicio), std::to_string(ppaInicio),
                      std::to_string(ppaFim), periodicidade, data});
      }))
    return;
  Conclui(false, temRegistros);
}

// Every TABEMPRESA row is listed, whatever entity is passed.
void GeraTxt::IPorgao(int /*entidade: the file covers every entity*/) {
  Cria_Arquivo("ORGAO", "ORGÃOS");
  Dataset& ent = DM.cds_aux;
  ent.SetCommandText("SELECT * FROM TABEMPRESA ");
  const bool temRegistros = AbreComProgresso(ent);

  if (!Percorre(ent, [&] {
    const int linha = ent.RecNo();
    const std::string nome = ent.FieldByName("NOME").AsString();
    const std::string orgao = CodigoOrgao(ent.FieldByName("codaudesp"));
    // "00" from CodigoOrgao marks a missing court code. The row is logged but still written with
    // "00".
    if (orgao == "00")
      Log("ORGAO", "CÓDIGO DO MUNCIPIO conforme tabela TCEMG não informado.  ", linha,
          Dica("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE \rENTIDADE:  ", nome));
    const std::string cpf = Somente_Numeros(ent.FieldByName("CPF_GESTOR").AsString());
    if (cpf.empty())
      Log("ORGAO", "CPF do Gestor responsável não informado.  ", linha,
          Dica("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA GESTOR DA ENTIDADE \rENTIDADE:  ", nome));
    std::string tipo = TipoOrgao(static_cast<int>(InteiroOuZero(*this, ent.FieldByName("TIPO"))));
    // An empty type becomes "00", so the log test below and the written line share one code.
    if (tipo.empty()) tipo = "00";
    if (tipo == "00")
      Log("ORGAO", "TIPO do Orgão não informado.  ", linha,
          Dica("INFORMAR EM: MÓDULO CONTAS - PARÂMETROS GERAIS - ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE \rENTIDADE:  ",
               nome));
    EscreveLinha({orgao, cpf, tipo});
  }))
    return;
  Conclui(false, temRegistros);
}

}  // namespace gerador
