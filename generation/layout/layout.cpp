// The court's layout 1.7.1 of every file the generator writes, one row per file and record
// type (legend of the codes in layout.h). A field that the generator writes "as read" from
// the database is "*"; a field it may leave empty when the database has no value carries "?".
#include "generation/layout/layout.h"

#include <iterator>

namespace gerador::layout {

namespace {

// ---------------------------------------------------------------- 0: planning instruments
const Arquivo kArquivosPlanejamento[] = {
    {"IDE", false}, {"ORGAO", false}, {"LPP", false}, {"LOA", false},   {"LDO", false},
    {"UOC", false}, {"PRO", false},   {"AMP", false}, {"DSP", false},   {"REC", false},
    {"MTFIS", false}, {"RFIS", false}, {"MTBIARREC", false},
};

const Registro kPlanejamento[] = {
    {"IDE", nullptr, "N5 N? I2 =02? N4 N? N? =0|1|2_ D", "identificação"},
    {"ORGAO", nullptr, "I2 N? N2", "órgão"},
    {"LPP", nullptr, "N? D? D? * * *", "lei do PPA"},
    {"LOA", nullptr, "* D? D? V =000 =000", "lei orçamentária"},
    {"LDO", nullptr, "N? D? D? * * *", "lei de diretrizes"},
    {"UOC", nullptr, "I2 * =01|02|03|04|99_ T50?", "unidade orçamentária"},
    {"PRO", nullptr, "* T100? T230? V V V V", "programa"},
    {"AMP", "10", "=10 =2 N I2 * * * * * T100? * * * V V V V V V V V", "ação"},
    {"DSP", "10", "=10 * I2 * * * * * T6? V", "despesa"},
    {"DSP", "11", "=11 * * V", "fonte da despesa"},
    {"REC", "10", "=10 N? I2 =95|92_ N? T100? V", "receita"},
    {"REC", "11", "=11 N? * V", "fonte da receita"},
    {"MTFIS", nullptr, "N S? S? S? S? S? S? S? S? S? S? S? S? S? S? =0000 =0000 =0000 =0000 =0000 =0000 =0000",
     "metas fiscais"},
    {"RFIS", "10", "=10 N I2 N? =10 V", "risco fiscal"},
    {"RFIS", "11", "=11 N N T50? V", "providência"},
    {"MTBIARREC", nullptr, "V V V V V V", "metas bimestrais"},
};

const Filho kFilhosPlanejamento[] = {
    {"DSP", "11", "10", "2=2"},
    {"REC", "11", "10", "2=2"},
    {"RFIS", "11", "10", "2=2"},
};

// ---------------------------------------------------------------- 1: monthly follow-up
const Arquivo kArquivosMensal[] = {
    {"IDE", false},      {"ORGAO", false},   {"REC", false},     {"ARC", true},       {"LAO", false},
    {"AOC", false},      {"CTB", false},     {"CAIXA", false},   {"CONTRATOS", false}, {"REGLIC", true},
    {"ABERLIC", false},  {"RESPLIC", false}, {"HABLIC", false},  {"JULGLIC", false},  {"HOMOLIC", false},
    {"PARELIC", false},  {"REGADESAO", true}, {"DISPENSA", false}, {"EMP", false},     {"ANL", false},
    {"RSP", false},      {"LQD", false},     {"ALQ", false},     {"EXT", false},      {"OPS", false},
    {"AOP", false},      {"NTF", false},     {"CVC", false},     {"DDC", true},       {"PARPPS", true},
    {"DCLRF", true},
};

const Registro kMensal[] = {
    {"IDE", nullptr, "N5 N? I2 N2? N =01|02|03|04|05|06|07|08|09|10|11|12 D", "identificação"},
    {"ORGAO", "10", "=10 I2 T50? N2? N? T75? T50? N? N? T50?", "órgão"},
    {"ORGAO", "11", "=11 =01|02|03|04 * * * N? * * * D D * * N5 =MG N? N? *", "responsável"},
    {"REC", "10", "=10 N? I2 * N8? T100? V V V", "receita"},
    {"REC", "11", "=11 N? N? V V", "fonte da receita"},
    {"LAO", "10", "=10 I2 =1|2|3 * D? =0 T512? V", "lei de alteração"},
    {"LAO", "30", "=30 N =1|2|3 * D? * D?_ V *", "decreto"},
    {"AOC", "10", "=10 N? N? I2 * * * * * T6? * * D? * V", "alteração orçamentária"},
    {"CTB", "10", "=10 N? I2 * * * * * * * T50? S S D?_", "conta bancária"},
    {"CTB", "11", "=11 N? * * V * *", "movimento bancário"},
    {"CTB", "12", "=12 N? * N10? V", "receita da conta"},
    {"CAIXA", "10", "=10 I2 S S", "saldo do caixa"},
    {"CAIXA", "11", "=11 * * * * V * *", "movimento do caixa"},
    {"CAIXA", "12", "=12 N? * * V", "receita do caixa"},
    {"CONTRATOS", "10",
     "=10 N? I2 * N? D? T120?_ * N?_ T50? N? N? N?_ N?_ * =1 D? D? V * T100?_ T100?_ T100?_ T100?_ N?_ T50? N? D? T50?",
     "contrato"},
    {"CONTRATOS", "11", "=11 N? T150? N T50? V", "item do contrato"},
    {"CONTRATOS", "12", "=12 N? I2 * * * * * * *", "dotação do contrato"},
    {"CONTRATOS", "14", "=14 I2 * * * * V", "rescisão"},
    {"CONTRATOS", "20", "=20 * I2 * * * =01|02|03|06 T250? * * * V V * *", "termo aditivo"},
    {"CONTRATOS", "21", "=21 * T150? * * V", "item do termo aditivo"},
    {"ABERLIC", "10", "=10 I2 * * * * * * * * * * * * * * * * * * * * * * * * *", "processo licitatório"},
    {"ABERLIC", "11", "=11 I2 * * * * * D?_ T50? N * T50? =000", "item da licitação"},
    {"ABERLIC", "12", "=12 I2 * * * * * T50? N", "cotação do item"},
    {"ABERLIC", "13", "=13 * * * * I2 * * * * * * * *", "dotação da licitação"},
    {"RESPLIC", "10", "=10 I2 * * * * * * * * * * * * *", "responsável pela licitação"},
    {"RESPLIC", "20", "=20 I2 * * * * * * * * * * * * * * * * * * * * *", "membro da comissão"},
    {"HABLIC", "10", "=10 I2 * * * * * * * * * * * * * * * *", "habilitação"},
    {"JULGLIC", "10", "=10 I2 * * * * * * * * * * *", "julgamento"},
    {"HOMOLIC", "10", "=10 I2 * * * * * * * *", "homologação"},
    {"HOMOLIC", "11", "=11 I2 * * * D? D?_", "datas da homologação"},
    {"PARELIC", "10", "=10 I2 * * * * * * * * * * * * * *", "parecer"},
    {"DISPENSA", "10", "=10 I2 * * * * * * * * * * *", "dispensa ou inexigibilidade"},
    {"DISPENSA", "11", "=11 I2 * * * * * * * * * * * * * *", "responsável pela dispensa"},
    {"DISPENSA", "12", "=12 I2 * * * * * * * *", "item da dispensa"},
    {"DISPENSA", "13", "=13 * * * * * * * * * * * * * *", "dotação da dispensa"},
    {"DISPENSA", "14", "=14 I2 * * * * * * * * * * * * * * * * * * *", "fornecedor da dispensa"},
    {"EMP", "10",
     "=10 I2 * * * * * * * N? D? =1|2|3 =01|02 V T120_ * N?_ T200? =1|2 N?_ D?_ N?_ =1|2|3 N?_ * * N?",
     "empenho"},
    {"EMP", "11", "=11 * N? * V", "fonte do empenho"},
    {"EMP", "30", "=30 I2 * * D? * V", "reforço"},
    {"ANL", "10", "=10 I2 * N? D? D? N? =1 T200? V", "anulação de empenho"},
    {"ANL", "11", "=11 * N? N? * V", "fonte da anulação"},
    {"RSP", "10", "=10 * I2 N? * D? * N?_ T120?_ V V V", "restos a pagar"},
    {"RSP", "11", "=11 * * V V V", "fonte dos restos a pagar"},
    {"RSP", "20", "=20 * I2 N? * D? * * T120? * =1 D? V V * *", "anulação de restos a pagar"},
    {"RSP", "21", "=21 * * V V", "fonte da anulação de restos a pagar"},
    {"LQD", "10", "=10 * I2 * * * D? D? * V T120? N?", "liquidação"},
    {"LQD", "11", "=11 * * V", "fonte da liquidação"},
    {"LQD", "12", "=12 * * * V", "despesa de exercício anterior"},
    {"ALQ", "10", "=10 * I2 * * D? D? * D? * * V", "anulação de liquidação"},
    {"ALQ", "11", "=11 * * V", "fonte da anulação de liquidação"},
    {"ALQ", "12", "=12 * * * V", "despesa de exercício anterior"},
    {"EXT", nullptr, "I2 * * * * D? * V", "movimento extraorçamentário"},
    {"OPS", "10", "=10 * * * D? I2 * * D?_ * D?_ * * * * * * N?_ V * N?_ T120? T200? * N?", "ordem de pagamento"},
    {"OPS", "11", "=11 * * V", "fonte da ordem de pagamento"},
    {"OPS", "12", "=12 * * * * * * * * D? V", "documento de pagamento"},
    {"OPS", "13", "=13 * * T50? V", "retenção"},
    {"OPS", "14", "=14 * * T50? V", "valor antecipado"},
    {"AOP", nullptr, "* * * * * * * * * * * *", "anulação de ordem de pagamento"},
    {"NTF", "10", "=10 * * * * * N? * N? N? * N? * * * * D? D? V V V", "nota fiscal"},
    {"CVC", "10", "=10 * * * * * T100? T50? T50? * * T30?_ * T20?_ =01", "veículo"},
    {"CVC", "11", "=11 * * * =2 * * D? * N? N? * * V T50? =1", "gasto do veículo"},
    {"CVC", "12", "=12 * * * * * =1 =1 =07", "transporte escolar"},
};

const Filho kFilhosMensal[] = {
    {"ORGAO", "11", "10", ""},
    {"REC", "11", "10", "2=2"},
    {"CTB", "11", "10", "2=2"},
    {"CTB", "12", "10", "2=2"},
    {"CONTRATOS", "11", "10", "2=2"},
    {"CONTRATOS", "12", "10", "2=2"},
    {"CONTRATOS", "21", "20", "2=2"},
    {"ABERLIC", "11", "10", "2=2 3=3 4=4 5=5"},
    {"ABERLIC", "12", "11", "2=2 3=3 4=4 5=5 6=6 7=7"},
    {"ABERLIC", "13", "10", "4=4 5=5 6=2 7=3"},
    {"RESPLIC", "20", "10", "2=2 3=3 4=4 5=5"},
    {"HOMOLIC", "11", "10", "2=2 3=3 4=4 5=5"},
    {"DISPENSA", "11", "10", "2=2 3=3 4=4 5=5 6=6"},
    {"DISPENSA", "12", "10", "2=2 3=3 4=4 5=5 6=6"},
    {"DISPENSA", "13", "10", "4=4 5=5 6=6 7=2 8=3"},
    {"DISPENSA", "14", "10", "2=2 3=3 4=4 5=5 6=6"},
    {"EMP", "11", "10", "2=3 3=10"},
    {"EMP", "30", "10", ""},
    {"ANL", "11", "10", "2=3 3=4 4=7"},
    {"RSP", "21", "20", "2=2"},
    {"LQD", "11", "10", "2=2"},
    {"LQD", "12", "10", ""},
    {"ALQ", "11", "10", "2=2"},
    {"ALQ", "12", "10", ""},
    {"OPS", "11", "10", "2=2"},
    {"OPS", "12", "10", "2=2"},
    {"OPS", "13", "10", "2=2"},
    {"OPS", "14", "10", "2=2"},
    {"CVC", "11", "10", ""},
    {"CVC", "12", "11", "4=4"},
};

// ---------------------------------------------------------------- 2: inclusion of programmes
const Arquivo kArquivosInclusao[] = {{"IDE", false}, {"PROANUAL", false}, {"AMPANUAL", false}};

const Registro kInclusao[] = {
    {"IDE", nullptr, "N5 N? I2 N2? N? * D", "identificação"},
    {"PROANUAL", nullptr, "* T100? T230? N? * D? D?", "programa anual"},
    {"AMPANUAL", nullptr, "I2 * * * * * T100? T230? T50? T15? V V", "ação anual"},
};

#define TABELA(t) t, std::size(t)

const Documento kDocumentos[] = {
    {0, "IP_", TABELA(kArquivosPlanejamento), TABELA(kPlanejamento), TABELA(kFilhosPlanejamento)},
    {1, "AM_", TABELA(kArquivosMensal), TABELA(kMensal), TABELA(kFilhosMensal)},
    {2, "AIP_", TABELA(kArquivosInclusao), TABELA(kInclusao), nullptr, 0},
};

#undef TABELA

}  // namespace

const Documento* DocumentoDoTipo(int tipo) {
  for (const auto& d : kDocumentos)
    if (d.tipo == tipo) return &d;
  return nullptr;
}

}  // namespace gerador::layout
