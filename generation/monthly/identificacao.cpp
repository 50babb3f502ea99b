// The monthly identification and organ files: IDE.CSV and ORGAO.CSV.
#include <vector>

#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/comum.h"
#include "generation/gera_txt.h"

namespace gerador {

// Every IDE line takes the same values, computed once before the walk, so cadcli's row count only
// decides how many identical lines are written.
void GeraTxt::AMIDE(const std::string& mes) {
  Cria_Arquivo("IDE", "IDENTIFICAÇÃO DO MUNICÍPIO");
  Dataset& cli = DM.cds_aux;
  cli.SetCommandText("select * from cadcli");
  cli.Open();
  cli.First();

  // The main entity's CNPJ, then the chosen entity's row.
  Dataset& ent = DM.cds_aux2;
  // TABEMPRESA is opened unfiltered; the two filters below pick first the main entity and then the
  // chosen one.
  ent.SetCommandText("SELECT * FROM TABEMPRESA ");
  ent.Open();
  ent.SetFilter(" tipo = 1 ");
  ent.SetFiltered(true);
  // cnpj must be read here, while the tipo = 1 filter is active; every later read of ent sees only
  // the row whose empresa matches.
  const std::string cnpj = Somente_Numeros(ent.FieldByName("cgc").AsString());
  ent.SetFilter("");
  ent.SetFiltered(false);
  ent.SetFilter(" empresa = " + std::to_string(empresa));
  ent.SetFiltered(true);

  // Progress is counted in cadcli rows, and temRegistros is taken before the walk so that Conclui
  // learns whether cadcli had any row.
  IniciaProgresso(cli.RecordCount());
  const bool temRegistros = cli.RecordCount() > 0;

  const std::string orgao = CodigoOrgao(ent.FieldByName("codaudesp"));
  const std::string ano = std::to_string(InteiroOuZero(*this, cli.FieldByName("MEXER")));
  const std::string municipio = CodigoMunicipio();
  const std::string tipo = TipoOrgao(static_cast<int>(InteiroOuZero(*this, ent.FieldByName("TIPO"))));
  // Keeps the digits of the first 10 characters of the formatted current date and time.
  const std::string data = Somente_Numeros(PrimeirosCaracteres(FormataDataHora(DataHora::Agora()), 10));

  // The identification check runs on the chosen entity's row number and name before any line is
  // written, and also learns whether cadcli's MEXER is null.
  ChecaIdentificacao("IDE", ent.RecNo(), ent.FieldByName("NOME").AsString(),
                     {orgao, cnpj, data,
                      "INFORMAR EM: MÓDULO CONTAS - PARÂMETROS GERAIS - ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE\rENTIDADE:  ",
                      true, cli.FieldByName("MEXER").IsNull()});

  // cadcli is rewound before Percorre walks it; when Percorre returns false the method leaves
  // without calling Conclui.
  cli.First();
  if (!Percorre(cli, [&] { EscreveLinha({municipio, cnpj, orgao, tipo, ano, mes, data}); })) return;
  Conclui(false, temRegistros);
}

namespace {

// What an official's record 11 reads, and the order of its checks.
enum class Item { Nome, Rg, Emissor, Cpf, Crc, CrcUf, Cargo, Inicio, Fim, Endereco, Bairro, Cep, Fone, Email };

// One check of record 11: the item whose value is tested for emptiness and the message logged when
// it is empty.
struct Verificacao {
  Item item;
  const char* mensagem;
};

// The TABEMPRESA columns of one kind of official, one per Item, under record-11 code tipo. A
// nullptr column is never read and its field is written as " ". dica is the hint logged with each
// failed check, and verificacoes gives the checks in their log order.
struct Oficial {
  const char* tipo;
  const char *nome, *rg, *emissor, *cpf, *crc, *crcUf, *cargo, *inicio, *fim, *endereco, *bairro, *cep, *fone, *email;
  const char* dica;
  std::vector<Verificacao> verificacoes;
};

// Built once, on first call, as a function-local static. The order "01" to "04" is the order of
// the records 11 written after each record 10. Only "02" names CRC columns and only "04" names a
// position column.
const std::vector<Oficial>& Oficiais() {
  static const std::vector<Oficial> lista = {
      {"01", "nome_gestor", "rg_gestor", "rg_emissor_GESTOR", "cpf_gestor", nullptr, nullptr, nullptr,
       "INIMANDATO_GESTOR", "FIMMANDATO_GESTOR", "END_GESTOR", "BAIRRO_GESTOR", "cep_gestor", "FONE_GESTOR",
       "EMAIL_GESTOR",
       "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA GESTOR DO ORGÃO\rENTIDADE:  ",
       {{Item::Nome, "NOME DO GESTOR DO ORGÃO NÃO INFORMADO "},
        {Item::Rg, "RG DO GESTOR NÃO INFORMADO "},
        {Item::Emissor, "ORGÃO EMISSOR DO RG DO GESTOR NÃO INFORMADO "},
        {Item::Cpf, "CPF DO GESTOR NÃO INFORMADO "},
        {Item::Inicio, "INÍCIO DO MANDATO DO GESTOR NÃO INFORMADO "},
        {Item::Fim, "FIM DO MANDATO DO GESTOR NÃO INFORMADO "},
        {Item::Endereco, "ENDEREÇO DO GESTOR NÃO INFORMADO "},
        {Item::Bairro, "BAIRRO DO GESTOR NÃO INFORMADO "},
        {Item::Fone, "TELEFONE DO GESTOR NÃO INFORMADO "},
        {Item::Email, "EMAIL DO GESTOR NÃO INFORMADO "},
        {Item::Cep, "CEP DO GESTOR NÃO INFORMADO "}}},
      {"02", "nome_CONT", "rg_CONT", "rg_emissor_CONT", "cpf_cont", "crc_cont", "crc_CONT_UF", nullptr,
       "INIMANDATO_contador", "FIMMANDATO_contador", "END_CONT", "BAIRRO_CONT", "CEP_CONT", "FONE_CONT", "EMAIL_CONT",
       "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA CONTADOR DO ORGÃO\rENTIDADE:  ",
       {{Item::Nome, "NOME DO CONTADOR NÃO INFORMADO "},
        {Item::Rg, "RG DO CONTADOR NÃO INFORMADO "},
        {Item::Emissor, "ORGÃO EMISSOR DO RG DO CONTADOR NÃO INFORMADO "},
        {Item::Cpf, "CPF DO CONTADOR NÃO INFORMADO "},
        {Item::Crc, "CRC DO CONTADOR NÃO INFORMADO "},
        {Item::CrcUf, "UF DO CRC DO CONTADOR NÃO INFORMADO "},
        {Item::Inicio, "INICIO DO MANDATO DO CONTADOR NÃO INFORMADO "},
        {Item::Fim, "FIM DO MANDATO DO CONTADOR NÃO INFORMADO "},
        {Item::Endereco, "ENDEREÇO DO CONTADOR NÃO INFORMADO "},
        {Item::Bairro, "BAIRRO DO CONTADOR NÃO INFORMADO "},
        {Item::Cep, "CEP DO CONTADOR NÃO INFORMADO "},
        {Item::Fone, "TELEFONE DO CONTADOR NÃO INFORMADO "},
        {Item::Email, "EMAIL DO CONTADOR NÃO INFORMADO "}}},
      {"03", "NOME_AUTORID", "rg_AUTORID", "rg_emissor_AUTORID", "cpf_AUTORID", nullptr, nullptr, nullptr,
       "INIMANDATO_AUTORIDADE", "FIMMANDATO_AUTORIDADE", "END_AUTORID", "BAIRRO_AUTORID", "CEP_AUTORID",
       "FONE_AUTORID", "EMAIL_AUTORID",
       "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA AUTORIDADE\rENTIDADE:  ",
       {{Item::Nome, "NOME DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Rg, "RG DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Emissor, "ORGÃO EMISSOR DO RG DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Cpf, "CPF DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Inicio, "INICIO DE MANDATO DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Fim, "FIM DE MANDATO DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Endereco, "ENDEREÇO DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Bairro, "BAIRRO DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Cep, "CEP DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Fone, "TELEFONE DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "},
        {Item::Email, "EMAIL DA AUTORIDADE DA ENTIDADE NÃO INFORMADO "}}},
      {"04", "NOME_ORDENA", "rg_ORDENA", "rg_emissor_ORDENA", "cpf_ORDENA", nullptr, nullptr, "CARGO_ORDENA",
       "INIMANDATO_ORDENADOR", "FIMMANDATO_ORDENADOR", "END_ORDENA", "BAIRRO_ORDENA", "CEP_ORDENA", "FONE_ORDENA",
       "EMAIL_ORDENA",
       "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA AUTORIZADOR DE DESPESA\rENTIDADE:  ",
       {{Item::Nome, "NOME DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Rg, "RG DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Emissor, "ORGÃO EMISSOR DO RG DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Cpf, "CPF DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Cargo, "CARGO DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Inicio, "INICIO DO MANDATO DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Fim, "FIM DO MANDATO DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Endereco, "ENDEREÇO DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Bairro, "BAIRRO DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Cep, "CEP DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Fone, "TELEFONE DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "},
        {Item::Email, "EMAIL DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO "}}},
  };
  return lista;
}

}  // namespace

void GeraTxt::AMORGAO(int entidade) {
  Dataset& exercicio = DM.cds_aux6;
  exercicio.SetCommandText("select mexer from cadcli ");
  exercicio.Open();
  // The exercise year comes from cadcli through cds_aux6, kept apart from cds_aux, which holds the
  // entity below.
  const std::string ano = exercicio.FieldByName("mexer").AsString();
  // The two bounds of periodo, reduced to digits, fill the start and end fields of every record
  // 11.
  const auto periodo = PeriodoReferencia(ano);

  Cria_Arquivo("ORGAO", "ORGÃOS");
  Dataset& ent = DM.cds_aux;
  ent.SetCommandText("SELECT * FROM TABEMPRESA WHERE EMPRESA = " + std::to_string(entidade));
  // The query selects a single empresa, so the walk below writes one record 10 at most, each
  // followed by one record 11 per official.
  const bool temRegistros = AbreComProgresso(ent);

  const std::string orgao = CodigoOrgao(ent.FieldByName("codaudesp"));
  const std::string tipo = TipoOrgao(static_cast<int>(InteiroOuZero(*this, ent.FieldByName("TIPO"))));
  const std::string municipio = CodigoMunicipio();

  // Free texts lose ";" and line breaks before they are cut, so no field can split the line.
  auto texto = [&](const char* coluna, size_t n) {
    return Corta(LimpaTexto(ent.FieldByName(coluna).AsString()), n);
  };
  // Keeps only the digits of a column: "12.345-678" gives "12345678".
  auto digitos = [&](const char* coluna) { return Somente_Numeros(ent.FieldByName(coluna).AsString()); };

  // Columns read through camposEnt are looked up once per run; those read through texto and
  // digitos are looked up by name on each call.
  CamposDe camposEnt(ent);
  if (!Percorre(ent, [&] {
    // The entity's row number and name go with every message logged for this row.
    const int linha = ent.RecNo();
    const std::string nomeEntidade = camposEnt("NOME").AsString();
    auto registra = [&](const char* mensagem, const char* dica) {
      Log("ORGAO", mensagem, linha, Dica(dica, nomeEntidade));
    };

    const std::string cep = digitos("cep"), fone = digitos("fone");
    const std::string endereco = texto("ENDERECO", 75), bairro = texto("bairro", 50);
    const std::string email = texto("email_empresa", 50);
    const char* dicaEntidade = "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE\rENTIDADE:  ";
    // A missing item is only logged: record 10 is still written with the empty field.
    if (cep.empty())
      registra("CEP NÃO INFORMADO ",
               "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE \rENTIDADE:  ");
    if (fone.empty()) registra("TELEFONE NÃO INFORMADO ", dicaEntidade);
    if (endereco.empty()) registra("ENDEREÇO NÃO INFORMADO ", dicaEntidade);
    if (bairro.empty()) registra("BAIRRO NÃO INFORMADO ", dicaEntidade);
    if (email.empty()) registra("EMAIL NÃO INFORMADO ", dicaEntidade);
    EscreveLinha({"10", orgao, texto("NOME", 50), tipo, digitos("CGC"), endereco, bairro, cep, fone, email});

    // Cancelling between officials ends this row's walk and leaves its remaining records 11
    // unwritten.
    for (const Oficial& o : Oficiais()) {
      if (Cancelado()) return;
      const std::string nome = texto(o.nome, 50);
      // The identity number keeps its digits first, then is cut: "MG-12.345.678" gives 12345678.
      const std::string rg = Corta(digitos(o.rg), 10);
      const std::string emissor = texto(o.emissor, 10);
      const std::string cpf = digitos(o.cpf);
      // For an official without CRC or position columns, those fields are a single space, which is
      // not empty and so would pass an emptiness check.
      const std::string crc = o.crc ? texto(o.crc, 11) : " ";
      // The CRC state is cleaned but not cut.
      const std::string crcUf = o.crcUf ? LimpaTexto(camposEnt(o.crcUf).AsString()) : " ";
      const std::string cargo = o.cargo ? texto(o.cargo, 50) : " ";
      // The mandate dates are read only for the checks below; record 11 carries the digits of
      // periodo in those places instead.
      const std::string inicio = Data8(camposEnt(o.inicio));
      const std::string fim = Data8(camposEnt(o.fim));
      const std::string endOficial = texto(o.endereco, 75), bairroOficial = texto(o.bairro, 50);
      const std::string cepOficial = digitos(o.cep), foneOficial = digitos(o.fone);
      const std::string emailOficial = texto(o.email, 50);
      // Checks run in the official's own list order, each logging its message with the official's
      // hint; record 11 is written whatever they find.
      for (const Verificacao& v : o.verificacoes) {
        bool falta = false;
        switch (v.item) {
          case Item::Nome: falta = nome.empty(); break;
          case Item::Rg: falta = rg.empty(); break;
          case Item::Emissor: falta = emissor.empty(); break;
          case Item::Cpf: falta = cpf.empty(); break;
          case Item::Crc: falta = crc.empty(); break;
          case Item::CrcUf: falta = crcUf.empty(); break;
          case Item::Cargo: falta = cargo.empty(); break;
          case Item::Inicio: falta = inicio.empty(); break;
          case Item::Fim: falta = fim.empty(); break;
          case Item::Endereco: falta = endOficial.empty(); break;
          case Item::Bairro: falta = bairroOficial.empty(); break;
          case Item::Cep: falta = cepOficial.empty(); break;
          case Item::Fone: falta = foneOficial.empty(); break;
          case Item::Email: falta = emailOficial.empty(); break;
        }
        if (falta) registra(v.mensagem, o.dica);
      }
      // The state is always written as "MG", and the municipality code is the same for every
      // official.
      EscreveLinha({"11", o.tipo, nome, rg, emissor, cpf, crc, crcUf, cargo, Somente_Numeros(periodo.first),
                    Somente_Numeros(periodo.second), endOficial, bairroOficial, municipio, "MG", cepOficial,
                    foneOficial, emailOficial});
    }
  }))
    return;
  Conclui(false, temRegistros);
}

}  // namespace gerador
