// The carried-over commitment file of the monthly follow-up, RSP.CSV: in January the
// inventory of the commitments of earlier years still to be paid (records 10 and 11), and in
// every month the annulments of the month under the commitment they annul (11, 20, 21).
#include <string>

#include "data/texto.h"
#include "generation/comum.h"
#include "generation/elementos_despesa.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

// Writes the inventory records only when the reference month is January. In every month it writes
// each commitment's annulments of that month right after the commitment they annul.
void GeraTxt::AMRSP() {
  Cria_Arquivo("RSP", "RESTOS A PAGAR DE EXERCICIOS ANTERIORES");
  const Instalacao cliente = LeInstalacao(DM);
  const std::string entidade = std::to_string(empresa);
  const bool janeiro = mesReferencia == "01";
  // SQL date expression for the first day of the reference month. For mesReferencia "03" it joins
  // '01.03.' to the working year read from cadcli. The annulment query keeps dates from this day
  // up to, but not including, one month later.
  const std::string primeiroDia = "cast('01." + mesReferencia + ".' || (select mexer from cadcli) as date)";

  // Shared by both queries. codtip '02' gives creditor type 1 and '01' gives 2; any other type
  // leaves the type and the document number blank.
  const std::string credor =
      "case when df.codtip = '02' then 1 when df.codtip = '01' then 2 else ' ' end as tipodocumentocredor, "
      "case when df.codtip = '02' then df.insmf when df.codtip = '01' then df.insmf else ' ' end as nrodocumentocredor, "
      "df.nome as nomecredor, ";

  // The carried-over commitments of the entity, whatever their date; their annulments are
  // rows of their own and are not listed here.
  Dataset& empenhos = DM.cds_aux;
  // The balco '3211%' filter and the non-negative vadem keep annulments, which are negative rows,
  // out of this list. codlo_ant is rebuilt from its characters 3–4, a '0', then characters 5–6, so
  // "020304" becomes "03004".
  const std::string consulta =
      "SELECT '10' AS TIPOREGISTRO, d.pkemp as codreduzido, te.CODAUDESP AS CODORGAO, "
      "substring(d.codlo_ant from 3 for 2) || '0' || substring(d.codlo_ant from 5 for 2) as codlo_ant, "
      "d.cfpro_ant as dotorig, fc.foncodigotce as codfontrecursos, d.nempg as nroempenho, d.datae as dtempenho, " +
      credor +
      "d.vadem as vloriginal, case when dd.rproc = 'S' then d.vadem else 0 end as vlsaldoantproce, "
      "case when dd.rproc = 'N' then d.vadem else 0 end as vlsaldoantnaoproc, d.CATEC_ANT as catec_anterior "
      "from despes d left join desdis dd on (dd.ficha = d.ficha) left join tabempresa te on (te.empresa = dd.empresa) "
      "left join foncodigo fc on (fc.foncodigo = d.fRC) left join desfor df on (df.codif = d.codif) "
      "where dd.balco like '3211%' and dd.empresa = '" + entidade + "' and coalesce(d.vadem, 0) >= 0 order by 5, 6, 2";

  // The annulments of the month in the working year, found by the key of the commitment
  // they annul. The annulled amount goes into the processed or the unprocessed balance.
  Dataset& anulacoes = DM.cds_aux2;
  // Each annulment (vadem < 0) is joined through pkempa to the commitment it annuls, which
  // supplies the number, date and earlier balance. tiporestospagar is 1 for processed and 2
  // otherwise.
  anulacoes.SetCommandText(
      "SELECT d.pkemp as codreduzido2, d.pkempa as pkempa2, te.CODAUDESP AS CODORGAO2, "
      "substring(d.codlo_ant from 3 for 2) || '0' || substring(d.codlo_ant from 5 for 2) as codlo_ant, "
      "d.cfpro_ant as dotorig2, fc.foncodigotce as codfontrecursos2, a.nempg as nroempenho2, a.datae as dtempenho2, " +
      credor +
      "case when dd.rproc = 'S' then 1 else 2 end as tiporestospagar, d.DATAE as dtmovimentacao, "
      "d.vadem as vlmovimentacao, a.vadem as vlsaldoanterior, "
      "case when dd.rproc = 'S' then a.vadem else 0 end as vlantprocfon2, "
      "case when dd.rproc = 'N' then a.vadem else 0 end as vlantnaoprocfon2 "
      "from despes d left join despes a on (a.pkemp = d.pkempa) left join desdis dd on (dd.ficha = d.ficha) "
      "left join tabempresa te on (te.empresa = dd.empresa) left join foncodigo fc on (fc.foncodigo = d.fRC) "
      "left join desfor df on (df.codif = d.codif) "
      "where dd.balco like '3211%' and d.vadem < 0 and d.datae >= " + primeiroDia + " and d.datae < dateadd(1 month to " +
      primeiroDia + ") and dd.empresa = '" + entidade + "' ORDER BY 1");

  const std::string dica = Dica(
      "INFORMAR EM: MÓDULO CONTAS - DESPESA - EMPENHOS - LOCALIZE O EMPENHO E ALTERE INFORMANDO-O. \rENTIDADE:  ",
      cliente.nome);
  // Only logs the missing source; the record is still written with an empty source.
  auto semFonte = [&](const std::string& empenho) {
    Log("RSP", "A FONTE DE RECURSO DO EMPENHO: " + empenho + "  NÃO INFORMADO. ", cliente.registro, dica);
  };
  // Cleans the text first, then cuts it to 120 characters.
  auto nome = [](const Campo& c) { return Corta(LimpaTexto(c.AsString()), 120); };

  // The earlier year's element by its CATEC, read once from the mapping.
  ElementosDaDespesa elementos(
      *this, DM.cds_aux3, "RSP", cliente.registro,
      Dica("VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA \rENTIDADE:  ", cliente.nome));
  CamposDe ce(empenhos), ca(anulacoes);
  bool escreveu = false;
  // escreveu tells whether any line was written. Outside January this decides whether the file
  // counts as having records.
  auto escreve = [&](const std::vector<std::string>& campos) {
    EscreveLinha(campos);
    escreveu = true;
  };
  empenhos.SetCommandText(consulta);
  const bool temEmpenhos = AbreComProgresso(empenhos);
  const bool concluiu = Percorre(empenhos, [&] {
    const std::string codigo = ce("codreduzido").AsString();
    const std::string numero = ce("nroempenho").AsString();
    const std::string fonte = ce("codfontrecursos").AsString();
    // Read once per commitment and reused as the original value in each annulment's record 11.
    const std::string original = Valor2(RealOuZero(*this, ce("vloriginal")));
    // Logged in every month, even when this commitment writes no line of its own.
    if (fonte.empty()) semFonte(numero);
    if (janeiro) {
      const std::string processado = Valor2(RealOuZero(*this, ce("vlsaldoantproce")));
      const std::string naoProcessado = Valor2(RealOuZero(*this, ce("vlsaldoantnaoproc")));
      // The dotation field joins the digits of codlo_ant, the first 13 digits of dotorig and the
      // digits of the earlier year's element code.
      escreve({"10", codigo, CodigoOrgao(ce("CODORGAO")),
               Somente_Numeros(ce("codlo_ant").AsString()) +
                   PrimeirosCaracteres(Somente_Numeros(ce("dotorig").AsString()), 13) +
                   Somente_Numeros(elementos.Codigo(ce("catec_anterior"))),
               numero, Data8(ce("dtempenho")), OuBranco(ce("tipodocumentocredor").AsString()),
               OuBranco(Somente_Numeros(ce("nrodocumentocredor").AsString())), OuBranco(nome(ce("nomecredor"))),
               original, processado, naoProcessado});
      escreve({"11", codigo, fonte, original, processado, naoProcessado});
    }

    // Restricts the annulments to those whose pkempa2 equals this commitment's key. An unreadable
    // key is read as 0.
    FiltraFilhos(anulacoes, "pkempa2", InteiroOuZero(*this, ce("codreduzido")));
    for (; !anulacoes.Eof(); anulacoes.Next()) {
      // Stops writing this commitment's annulments as soon as the user cancels.
      if (Cancelado()) return;
      const std::string anulacao = ca("codreduzido2").AsString();
      const std::string fonte2 = ca("codfontrecursos2").AsString();
      const std::string empenho2 = ca("nroempenho2").AsString();
      const std::string valor = Valor2(RealOuZero(*this, ca("vlmovimentacao")));
      const std::string anterior = Valor2(RealOuZero(*this, ca("vlsaldoanterior")));
      if (fonte2.empty()) semFonte(empenho2);
      // Carries the annulled commitment's original value together with its earlier balance, split
      // into the processed or unprocessed column.
      escreve({"11", anulacao, fonte2, original, Valor2(RealOuZero(*this, ca("vlantprocfon2"))),
               Valor2(RealOuZero(*this, ca("vlantnaoprocfon2")))});
      // The movement kind is written as "1", and the last two fields are single blanks.
      escreve({"20", anulacao, CodigoOrgao(ca("CODORGAO2")),
               Somente_Numeros(ca("codlo_ant").AsString()) + Somente_Numeros(ca("dotorig2").AsString()), empenho2,
               Data8(ca("dtempenho2")), ca("tipodocumentocredor").AsString(),
               OuBranco(Somente_Numeros(ca("nrodocumentocredor").AsString())), nome(ca("nomecredor")),
               ca("tiporestospagar").AsString(), "1", Data8(ca("dtmovimentacao")), valor, anterior, " ", " "});
      escreve({"21", anulacao, fonte2, valor, anterior});
    }
  });
  // When the walk does not finish, Conclui is skipped.
  if (!concluiu) return;
  // In January every commitment is written; in the other months only their annulments.
  Conclui(false, janeiro ? temEmpenhos : escreveu);
}

}  // namespace gerador
