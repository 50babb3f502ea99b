/*
 * Turns one database error text into the list of message boxes to show. Trata_Erro upper-cases the
 * ASCII letters once and tests the result against a fixed sequence of key phrases. It appends one
 * box per phrase found, so one text can give several boxes. Only the lock and catastrophic-failure
 * phrases read the lock fields, through VerificaBloqueio, which turns any failure into the generic
 * box. The one-argument overload supplies a reader over DM's connection that throws when there is
 * none.
 */
#include "data/trata_erros.h"

#include "data/conexao.h"
#include "data/dm.h"
#include "data/texto.h"

namespace gerador {

namespace {

const char* const kAtencao = "Atenção";
const char* const kErro = "Erro";

// Accented letters keep their case under the ASCII rule, hence the lower-case letters.
const char* const kBancoBloqueado = "OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!";
const char* const kFalhaCatastrofica = "FALHA CATASTRóFICA";

// The generic box, used when no rule matches and when the lock fields cannot be read. "\r"
// separates the lines the box shows.
CaixaErro Generica(const std::string& texto) { return {"Ocorreram Problemas...\r" + texto, kErro, IconeCaixa::Erro}; }

// Who locked the database and why. Any failure on the way gives the generic box.
CaixaErro VerificaBloqueio(const std::string& texto, const std::function<BloqueioBanco()>& leBloqueio) {
  // catch(...) also covers the ErroBanco the default reader throws without a connection, and any
  // failure of the query itself.
  try {
    if (!leBloqueio) return Generica(texto);
    const BloqueioBanco b = leBloqueio();
    // Only the exact value "S" means locked. Any other value, including the empty text LeBloqueio
    // gives for a missing row or column, shows the error text alone.
    if (b.bloqbanco == "S")
      return {"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será "
              "cancelada.\r\rUsuário responsável pelo bloqueio: " +
                  b.bloqnome + "\r" + "Mensagem do usuário: " + b.bloqmsg + "\r" + "\r" + "Erro:" + texto,
              kErro, IconeCaixa::Erro};
    return {texto, kErro, IconeCaixa::Erro};
  } catch (...) {
    return Generica(texto);
  }
}

}  // namespace

// An `inicio` past the end gives just the line feed. Example: with texto 'constraint "FK_ITEM" on'
// and `inicio` at the F, the result is "\nFK_ITEM\"", closing quote kept.
std::string TrechoErro(const std::string& texto, size_t inicio) {
  if (inicio >= texto.size()) return "\n";
  const size_t aspas = texto.find('"', inicio);
  return "\n" + (aspas == std::string::npos ? texto.substr(inicio) : texto.substr(inicio, aspas - inicio + 1));
}

BloqueioBanco LeBloqueio(Conexao& conexao) {
  // Uses only the first row. A column is found by name without regard to case, and a missing
  // column, an empty result or a NULL value each give an empty text. A failing query throws to the
  // caller.
  const ResultadoConsulta r = conexao.Consulta("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI");
  auto coluna = [&](const char* nome) -> std::string {
    if (r.linhas.empty()) return {};
    for (size_t i = 0; i < r.campos.size(); ++i)
      if (IguaisSemCaixa(r.campos[i].nome, nome)) return ValorComoTexto(r.linhas[0][i], r.campos[i].tipo);
    return {};
  };
  return {coluna("BLOQBANCO"), coluna("BLOQNOME"), coluna("BLOQMSG")};
}

std::vector<CaixaErro> Trata_Erro(const std::string& texto) {
  return Trata_Erro(texto, [] {
    // This throw is caught inside VerificaBloqueio and becomes the generic box.
    if (!DM || !DM->Conexao.Conectada()) throw ErroBanco("Não há conexão com a base de dados");
    return LeBloqueio(DM->Conexao);
  });
}

std::vector<CaixaErro> Trata_Erro(const std::string& texto, const std::function<BloqueioBanco()>& bloqueio) {
  // The ASCII rule keeps the byte length, so positions found in the upper-cased text are
  // positions in the text as received.
  const std::string maiusculo = MaiusculasAscii(texto);
  // The phrases are written upper case so they can match the upper-cased text.
  auto contem = [&](const char* frase) { return maiusculo.find(frase) != std::string::npos; };
  std::vector<CaixaErro> caixas;

  // The rules are checked in this fixed order and do not exclude each other, so this is also the
  // order of the boxes. Only the deadlock box sets finaliza, ending the program after it is shown.
  if (contem("DEADLOCK"))
    caixas.push_back({"Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema "
                      "entre em contato com seu representante ou suporte técnico, informando o problema abaixo.\r\r"
                      "Descrição do problema: \r" +
                          texto,
                      kAtencao, IconeCaixa::Aviso, true});
  if (contem("VALOR_MENOR_ANULADO"))
    caixas.push_back({"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
                      "existir uma anulação! \rA Operação será cancelada.\r\r Checagem:" +
                          TrechoErro(texto, maiusculo.find("VALOR_MENOR_ANULADO")),
                      kErro, IconeCaixa::Erro});
  if (contem("FK_"))
    caixas.push_back({"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
                      "excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:" +
                          TrechoErro(texto, maiusculo.find("FK_")),
                      kErro, IconeCaixa::Erro});
  // This box and the COLUMN UNKNOWN box show the upper-cased text rather than the text as
  // received.
  if (contem("UNIQUE INDEX") || contem("PK_"))
    caixas.push_back({"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
                      "cancelada.\r" +
                          maiusculo,
                      kErro, IconeCaixa::Erro});
  if (contem("MUST HAVE A VALUE"))
    caixas.push_back(
        {"Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor", kErro, IconeCaixa::Erro});
  if (contem("COLUMN UNKNOWN"))
    caixas.push_back({"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
                      "TABDEF...\r\rPode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não "
                      "Encontrado:" +
                          maiusculo,
                      kErro, IconeCaixa::Erro});
  // Both phrases lead to the same lock check, so the lock reader runs at most once per call.
  if (contem(kBancoBloqueado) || contem(kFalhaCatastrofica)) caixas.push_back(VerificaBloqueio(texto, bloqueio));
  // Reached only when no phrase matched.
  if (caixas.empty()) caixas.push_back(Generica(texto));
  return caixas;
}

}  // namespace gerador
