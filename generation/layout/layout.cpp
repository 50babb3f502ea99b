// The court's layout 1.7.1 of every file the generator writes, one row per file and record
// type (legend of the codes in layout.h): each field in the form the generator's code gives
// it. A text column written as read is "*", a number column as read "Z" (or "R" with
// decimals); a field the generator may leave empty when the database has no value carries "?".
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

// One row per file, and per record type where the file has one; in every row that carries a type,
// the first code is that type as a constant ("=10" for DSP 10, "=11" for DSP 11), so the
// record-type field is checked like any other field.
const Registro kPlanejamento[] = {
    {"IDE", nullptr, "N5 N? I2 =02? N4 Z Z =0|1|2_ D", "identificação"},
    {"ORGAO", nullptr, "I2 N? =00|01|02|03|04|05|07|08|09", "órgão"},
    {"LPP", nullptr, "N? D? D? B B8 B8", "lei do PPA"},
    {"LOA", nullptr, "* D? D? V =000 =000", "lei orçamentária"},
    {"LDO", nullptr, "N? D? D? B B B", "lei de diretrizes"},
    {"UOC", nullptr, "I2 T5 =01|02|03|04|99_ T50?", "unidade orçamentária"},
    {"PRO", nullptr, "* T100? T230? V V V V", "programa"},
    {"AMP", "10", "=10 =2 N I2 * * * * * T100? T230? T50? T15? V V V V V V V V", "ação"},
    {"DSP", "10", "=10 Z? I2 * * * * * T6? V", "despesa"},
    {"DSP", "11", "=11 Z? * V", "fonte da despesa"},
    {"REC", "10", "=10 N? I2 =95|92_ N? T100? V", "receita"},
    {"REC", "11", "=11 N? * V", "fonte da receita"},
    // The targets in cents as plain integers ("50" is 0.50, zero "000"); empty for a code the
    // annex does not hold.
    {"MTFIS", nullptr, "N Z? Z? Z? Z? Z? Z? Z? Z? Z? Z? Z? Z? Z? Z? =0000 =0000 =0000 =0000 =0000 =0000 =0000",
     "metas fiscais"},
    {"RFIS", "10", "=10 N I2 N4 =10 V", "risco fiscal"},
    {"RFIS", "11", "=11 N N T50? V", "providência"},
    {"MTBIARREC", nullptr, "V V V V V V", "metas bimestrais"},
};

// Each child type 11 belongs to the last type 10 of its file written before it. Its "2=2" means
// field 2 of the child equals field 2 of that parent. For example, DSP 11 "=11 Z? * V" has its Z?
// equal to the Z? of the DSP 10 line above it.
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

// Spliced into the forms by adjacent string-literal concatenation: "=" MESES " D" becomes
// "=01|02|03|04|05|06|07|08|09|10|11|12 D", one code listing the twelve months.
#define MESES "01|02|03|04|05|06|07|08|09|10|11|12"
// The same months without a leading zero, for the fields written that way (LQD 12 and ALQ 12).
#define MESES_SEM_ZERO "1|2|3|4|5|6|7|8|9|10|11|12"
// Used as "=" TIPOS_ORGAO "?", so the organ kind may also be empty where the IDE and ORGAO 10
// forms allow it.
#define TIPOS_ORGAO "01|02|03|04|05|07|08|09"

// Values that hold blanks spell them "~" ("Empreitada~Integral"), because Palavras splits the
// forms at every blank. A literal blank inside a value would break it into several codes and shift
// every later field number. The forms split over several literals (CONTRATOS 10, ABERLIC 10,
// DISPENSA 10, EMP 10, RESPLIC 20) end each piece with a blank. Without it, the last code of one
// piece would fuse with the first code of the next.
const Registro kMensal[] = {
    {"IDE", nullptr, "N5 N? I2 =" TIPOS_ORGAO "? N4 =" MESES " D", "identificação"},
    {"ORGAO", "10", "=10 I2 T50? =" TIPOS_ORGAO "? N? T75? T50? N? N? T50?", "órgão"},
    {"ORGAO", "11", "=11 =01|02|03|04 T50? N10? T10? N? T11? * T50? D D T75? T50? N5 =MG N? N? T50?", "responsável"},
    {"REC", "10", "=10 N? I2 =95|92_ N8? T100? V V V", "receita"},
    {"REC", "11", "=11 N? N? V V", "fonte da receita"},
    {"LAO", "10", "=10 I2 =1|2|3 * D? =0 T512? V", "lei de alteração"},
    {"LAO", "30", "=30 N =1|2|3 * D * D_ V =01|02|03|04_", "decreto"},
    {"AOC", "10", "=10 N? N? I2 * * * * * T6? * * D? =01|02|04|06|07|08|09? V", "alteração orçamentária"},
    {"CTB", "10", "=10 N I2 * * T1 N? T1? =01|02 =1|2|3|4|5 T50? S S D_", "conta bancária"},
    {"CTB", "11", "=11 N =1|2 =01|02|03|04|06|08|10 V N_ T1", "movimento bancário"},
    {"CTB", "12", "=12 N =91|92|93|95|96|9|99_ N10? V", "receita da conta"},
    {"CAIXA", "10", "=10 I2 S S", "saldo do caixa"},
    {"CAIXA", "11", "=11 N? =1|2 =01|03|04|06|08|10 T60 V N_ T1_", "movimento do caixa"},
    {"CAIXA", "12", "=12 N? =91|92|93|95|96|9|99? * V", "receita do caixa"},
    {"CONTRATOS", "10",
     "=10 N? I2 B N? D T120 =1|2_ N_ T50? N? N? N4_ Z_ * =1 D? D? V "
     "=Empreitada~por~Preço~Global|Empreitada~por~Preço~Unitário|Empreitada~Integral|Tarefa|Execução~Direta_ "
     "T100 T100 T100 T100 =1|2|3|4|5_ T50? N? D? T50?",
     "contrato"},
    {"CONTRATOS", "11", "=11 N? T150? =10000 T50? V", "item do contrato"},
    {"CONTRATOS", "12", "=12 N? I2 T5? T2? T3? T4? T4? T6? *", "dotação do contrato"},
    {"CONTRATOS", "14", "=14 I2 T5? N? D D V", "rescisão"},
    {"CONTRATOS", "20", "=20 Z I2 T5? N? D =01|02|03|06 T250? Z D D? V V D? *", "termo aditivo"},
    {"CONTRATOS", "21", "=21 Z T150? =1 =unidade V", "item do termo aditivo"},
    // Procurement: organ, unit, year and number of the process open every record.
    {"ABERLIC", "10",
     "=10 I2 * Z? Z? =1|2|3|5|6? Z? =1|2|3 D? D D?_ D?_ T50? B B D? =1|2|3 =1|2? T250? =4_ N_ T250 =1|2? N? T80? B =2",
     "processo licitatório"},
    {"ABERLIC", "11", "=11 I2 * Z? Z? * Z D?_ T50? V4 R? T50? =000", "item da licitação"},
    {"ABERLIC", "12", "=12 I2 * Z? Z? * Z T50? V4", "cotação do item"},
    {"ABERLIC", "13", "=13 I2 * Z? Z? I2 * * * * * T6? * V", "dotação da licitação"},
    {"RESPLIC", "10", "=10 I2 * Z? Z? =1 N? T50? T75? T50? N5 * N? N? T50?", "responsável pela licitação"},
    {"RESPLIC", "20",
     "=20 I2 * Z? Z? =1|2 =1 N? D? D? D? N? T50? =1|2|3|4|5? T50? =1|2|3|5|6 T75? T50? N5 * N? N? T50?",
     "membro da comissão"},
    {"HABLIC", "10", "=10 I2 * Z? Z? =1|2? N? T120? T30 * * D_ D_ * D_ D_ D? =2", "habilitação"},
    {"JULGLIC", "10", "=10 I2 * Z? Z? =1|2? N? * Z T250? V4 R? *", "julgamento"},
    {"HOMOLIC", "10", "=10 I2 * Z? Z? =1|2? N? * Z? V4", "homologação"},
    {"HOMOLIC", "11", "=11 I2 * Z? Z? D? D?_", "datas da homologação"},
    {"PARELIC", "10", "=10 I2 * Z? Z? D? =1|2|3|4 N? T50? T75? T50? N5 * N? N? T50?", "parecer"},
    {"DISPENSA", "10",
     "=10 I2 * Z? Z? =1|2 D? =1|2 T250? =Conforme~Lei~8.666/93,~art.~24|Conforme~Lei~8.666/93,~art.~25 "
     "=Mais~indicado,~nas~referências D? T50?",
     "dispensa ou inexigibilidade"},
    {"DISPENSA", "11", "=11 I2 * Z? Z? =1|2 =7 N? T50? T75? T50? N5 * N? N? T50?", "responsável pela dispensa"},
    {"DISPENSA", "12", "=12 I2 * Z? Z? =1|2 = Z T50? V4?", "item da dispensa"},
    {"DISPENSA", "13", "=13 I2 * Z? Z? =1|2 I2 * * * * * T6? * V4?", "dotação da dispensa"},
    {"DISPENSA", "14", "=14 I2 * Z? Z? =1|2 =1|2? N? T120? * * * D? D? * D? D? * Z? V4? V4?", "fornecedor da dispensa"},
    {"EMP", "10",
     "=10 I2 * * * * * T6? T2? N? D =1|2|3 =01|02 V T120_ =1|2_ N_ T200? =1|2 N_ D_ N_ =1|2|3 N_ T4_ * N?",
     "empenho"},
    {"EMP", "11", "=11 * N? * V", "fonte do empenho"},
    {"EMP", "30", "=30 I2 * Z? D Z? V", "reforço"},
    {"ANL", "10", "=10 I2 * N? D? D N? =1 T200? V", "anulação de empenho"},
    {"ANL", "11", "=11 * N? N? * V", "fonte da anulação"},
    {"RSP", "10", "=10 Z I2 N? Z? D? =1|2_ N_ T120_ V V V", "restos a pagar"},
    {"RSP", "11", "=11 Z * V V V", "fonte dos restos a pagar"},
    {"RSP", "20", "=20 Z I2 N? Z? D? =1|2_ N_ T120? =1|2 =1 D V V B B", "anulação de restos a pagar"},
    {"RSP", "21", "=21 Z * V V", "fonte da anulação de restos a pagar"},
    {"LQD", "10", "=10 Z I2 * =1|2 Z? D? D Z V T120? N?", "liquidação"},
    {"LQD", "11", "=11 Z * V", "fonte da liquidação"},
    {"LQD", "12", "=12 Z =" MESES_SEM_ZERO " N4 V", "despesa de exercício anterior"},
    {"ALQ", "10", "=10 Z I2 * Z? D? D? Z? D Z =1|2 V", "anulação de liquidação"},
    {"ALQ", "11", "=11 Z * V", "fonte da anulação de liquidação"},
    {"ALQ", "12", "=12 Z =" MESES_SEM_ZERO " N4 V", "despesa de exercício anterior"},
    {"EXT", nullptr, "I2 =1|2 * * * D T50? V", "movimento extraorçamentário"},
    {"OPS", "10", "=10 Z? =1|2|3|4|5 Z? D I2 * Z_ D_ Z_ D_ * * * * T6 T2 N_ V =1|2_ N?_ T120? T200? * N?",
     "ordem de pagamento"},
    {"OPS", "11", "=11 Z? * V", "fonte da ordem de pagamento"},
    {"OPS", "12", "=12 Z =01|02|03|99 * * * T1? N_ T1? D V", "documento de pagamento"},
    {"OPS", "13", "=13 Z * T50? V", "retenção"},
    {"OPS", "14", "=14 Z * T50? V", "valor antecipado"},
    {"AOP", nullptr, "=1|2|3|4|5 I2 * Z? D? Z? D? Z? D? Z? D? N?", "anulação de ordem de pagamento"},
    {"NTF", "10", "=10 * I2 * * =1|2? N? * N? N? * N? * =1|2 * * D? D? V V V", "nota fiscal"},
    {"CVC", "10", "=10 I2 * * =02|03|04|05|99 =02|05|06|07|10|24|99 T100? T50? T50? Z? * T30? * T20? =01", "veículo"},
    {"CVC", "11", "=11 I2 * * =2 * Z? D? =01|02 N? N? =01|02|04|06|08|09|99 R? V T50? =1", "gasto do veículo"},
    {"CVC", "12", "=12 I2 * * * * =1 =1 =07", "transporte escolar"},
};

// An empty `campos` compares no field: the child only has to follow a parent of that type (ORGAO
// 11, CAIXA 11, EMP 30). A parent may itself be a child, as CAIXA 12 under CAIXA 11. The numbers
// need not match: in ABERLIC 13, "4=4 5=5 6=2 7=3" ties its year and number (4, 5) to the
// process's 4 and 5. It also ties its own fields 6 and 7 to the process's organ and unit (2, 3).
const Filho kFilhosMensal[] = {
    {"ORGAO", "11", "10", ""},
    {"REC", "11", "10", "2=2"},
    {"CTB", "11", "10", "2=2"},
    {"CTB", "12", "10", "2=2"},
    {"CAIXA", "11", "10", ""},
    {"CAIXA", "12", "11", "2=2"},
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
    {"LQD", "12", "10", "2=2"},
    {"ALQ", "11", "10", "2=2"},
    {"ALQ", "12", "10", "2=2"},
    {"OPS", "11", "10", "2=2"},
    {"OPS", "12", "10", "2=2"},
    {"OPS", "13", "10", "2=2"},
    {"OPS", "14", "10", "2=2"},
    // A vehicle's expenses, then its trips, once after its first record 10 (a vehicle of
    // several units has a record 10 per unit): a trip follows the vehicle's expenses or, in a
    // month without them, its record 10.
    {"CVC", "11", "10", "2=2 3=3 4=4"},
    {"CVC", "12", "10", "2=2 3=3 4=4"},
};

// ---------------------------------------------------------------- 2: inclusion of programmes
const Arquivo kArquivosInclusao[] = {{"IDE", false}, {"PROANUAL", false}, {"AMPANUAL", false}};

// The IDE form is the same text as the monthly IDE's. No child relations are listed for this kind,
// so its entry in kDocumentos passes nullptr and 0.
const Registro kInclusao[] = {
    {"IDE", nullptr, "N5 N? I2 =" TIPOS_ORGAO "? N4 =" MESES " D", "identificação"},
    {"PROANUAL", nullptr, "* T100? T230? V4? * D? D?", "programa anual"},
    {"AMPANUAL", nullptr, "I2 * * * * * T100? T230? T50? T15? V V", "ação anual"},
};

#undef MESES
#undef MESES_SEM_ZERO
#undef TIPOS_ORGAO

// Expands to the array and its element count, filling two adjacent fields of Documento at once so
// a pointer never gets another table's size. std::size only compiles on a true array, so passing a
// pointer here fails to build rather than giving a wrong count.
#define TABELA(t) t, std::size(t)

// Rows are found by their `tipo` field, not by their position. The prefix starts the archive names
// of that kind, as "AM_01338_02_03_2012".
const Documento kDocumentos[] = {
    {0, "IP_", TABELA(kArquivosPlanejamento), TABELA(kPlanejamento), TABELA(kFilhosPlanejamento)},
    {1, "AM_", TABELA(kArquivosMensal), TABELA(kMensal), TABELA(kFilhosMensal)},
    {2, "AIP_", TABELA(kArquivosInclusao), TABELA(kInclusao), nullptr, 0},
};

#undef TABELA

}  // namespace

// The views point into `s`, so `s` must outlive the result; the tables' string literals always do.
// Only ' ' separates codes, not tabs. For example, "  =10  Z? " gives {"=10", "Z?"}, while "" or a
// text of blanks gives an empty vector, which is how an empty key names no field.
std::vector<std::string_view> Palavras(std::string_view s) {
  std::vector<std::string_view> r;
  size_t i = 0;
  // Each pass skips a run of blanks, then takes the word that follows it.
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    // `f` scans from the word's first character to the blank or end that closes it.
    size_t f = i;
    while (f < s.size() && s[f] != ' ') ++f;
    // Trailing blanks leave f == i at the end of the text, so no empty word is pushed.
    if (f > i) r.push_back(s.substr(i, f - i));
    // The next pass starts at the blank that ended this word, or at the end of the text.
    i = f;
  }
  return r;
}

// A linear search over the three kinds. The pointer returned is into static storage, valid for the
// whole program; any kind other than 0, 1 or 2 gets nullptr, which callers must test before use.
const Documento* DocumentoDoTipo(int tipo) {
  for (const auto& d : kDocumentos)
    if (d.tipo == tipo) return &d;
  // Reached for any kind absent from kDocumentos, negative numbers included.
  return nullptr;
}

}  // namespace gerador::layout
