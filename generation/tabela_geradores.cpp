// The generators of each document kind, in run order: the order in which the accountant sees
// the files in the status list and in the archive. A generator not listed here is not called;
// adding one is one line. Of the monthly files only CTB writes to the database: it numbers the
// bank accounts in the relationship table and fills an account's empty current-account column
// from its number, which OPS then reads for its payment documents; CTB therefore stays before
// OPS. No other file reads what another one wrote.
#include "generation/gera_txt.h"

namespace gerador {

const std::vector<DefGerador>& TabelaGeradores() {
  static const std::vector<DefGerador> tabela = {
      // 0: planning instruments
      {0, "IDE", [](GeraTxt& g) { g.IPIDE(g.lrfRelatorio, g.lrfPeriodicidade); }},
      {0, "ORGAO", [](GeraTxt& g) { g.IPorgao(g.empresa); }},
      {0, "LPP", [](GeraTxt& g) { g.IPLPP(); }},
      {0, "LOA", [](GeraTxt& g) { g.IPLOA(); }},
      {0, "LDO", [](GeraTxt& g) { g.IPLDO(); }},
      {0, "UOC", [](GeraTxt& g) { g.IPUOC(); }},
      {0, "PRO", [](GeraTxt& g) { g.IPPRO(); }},
      {0, "AMP", [](GeraTxt& g) { g.IPAMP(); }},
      {0, "DSP", [](GeraTxt& g) { g.IPDSP(); }},
      {0, "REC", [](GeraTxt& g) { g.IPREC(); }},
      {0, "MTFIS", [](GeraTxt& g) { g.IPMTFIS(); }},
      {0, "RFIS", [](GeraTxt& g) { g.IPRFIS(); }},
      {0, "MTBIARREC", [](GeraTxt& g) { g.IPMTBIARREC(); }},
      // 1: monthly follow-up
      {1, "IDE", [](GeraTxt& g) { g.AMIDE(g.mesReferencia); }},
      {1, "ORGAO", [](GeraTxt& g) { g.AMORGAO(g.empresa); }},
      {1, "REC", [](GeraTxt& g) { g.AMREC(g.mesReferencia); }},
      {1, "ARC", [](GeraTxt& g) { g.AMARC(g.mesReferencia); }},
      {1, "LAO", [](GeraTxt& g) { g.AMLAO(); }},
      {1, "AOC", [](GeraTxt& g) { g.AMAOC(); }},
      {1, "REGLIC", [](GeraTxt& g) { g.AMREGLIC(); }},
      {1, "ABERLIC", [](GeraTxt& g) { g.AMABERLIC(); }},
      {1, "RESPLIC", [](GeraTxt& g) { g.AMRESPLIC(); }},
      {1, "HABLIC", [](GeraTxt& g) { g.AMHABLIC(); }},
      {1, "JULGLIC", [](GeraTxt& g) { g.AMJULGLIC(); }},
      {1, "HOMOLIC", [](GeraTxt& g) { g.AMHOMOLIC(); }},
      {1, "PARELIC", [](GeraTxt& g) { g.AMPARELIC(); }},
      {1, "REGADESAO", [](GeraTxt& g) { g.AMREGADESAO(); }},
      {1, "DISPENSA", [](GeraTxt& g) { g.AMDISPENSA(); }},
      {1, "CONTRATOS", [](GeraTxt& g) { g.AMCONTRATOS(); }},
      {1, "CTB", [](GeraTxt& g) { g.AMCTB(); }},
      {1, "CAIXA", [](GeraTxt& g) { g.AMCAIXA(); }},
      {1, "EMP", [](GeraTxt& g) { g.AMEMP(); }},
      {1, "ANL", [](GeraTxt& g) { g.AMANL(); }},
      {1, "RSP", [](GeraTxt& g) { g.AMRSP(); }},
      {1, "LQD", [](GeraTxt& g) { g.AMLQD(); }},
      {1, "ALQ", [](GeraTxt& g) { g.AMALQ(); }},
      {1, "EXT", [](GeraTxt& g) { g.AMEXT(); }},
      {1, "OPS", [](GeraTxt& g) { g.AMOPS(); }},
      {1, "AOP", [](GeraTxt& g) { g.AMAOP(); }},
      {1, "NTF", [](GeraTxt& g) { g.NTF(); }},
      {1, "CVC", [](GeraTxt& g) { g.AMCVC(); }},
      {1, "DDC", [](GeraTxt& g) { g.AMDDC(); }},
      {1, "PARPPS", [](GeraTxt& g) { g.AMPARPPS(); }},
      {1, "DCLRF", [](GeraTxt& g) { g.AMDCLRF(); }},
      // 2: inclusion of programmes
      {2, "IDE", [](GeraTxt& g) { g.AIPIDE(); }},
      {2, "PROANUAL", [](GeraTxt& g) { g.AIPPROANUAL(); }},
      {2, "AMPANUAL", [](GeraTxt& g) { g.AIPAMPANUAL(); }},
  };
  return tabela;
}

}  // namespace gerador
