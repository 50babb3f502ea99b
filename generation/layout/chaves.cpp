// The keys of the records of every file, beside the layout's table (layout.cpp): per file and
// record type the fields that name a record across two archives (legend in chaves.h).
#include "generation/layout/chaves.h"

#include <iterator>

namespace gerador::layout {

namespace {

// ---------------------------------------------------------------- 0: planning instruments
const Chave kPlanejamento[] = {
    {"IDE", nullptr, ""},
    {"ORGAO", nullptr, "1"},
    {"LPP", nullptr, ""},
    {"LOA", nullptr, ""},
    {"LDO", nullptr, ""},
    {"UOC", nullptr, "1 2"},  // organ, budget unit
    {"PRO", nullptr, "1"},    // programme
    {"AMP", "10", "-"},
    {"DSP", "10", "2"},       // allocation
    {"DSP", "11", "3"},       // source of funds
    {"REC", "10", "2 3 4 5"},
    {"REC", "11", "3"},
    {"MTFIS", nullptr, "1"},  // year
    {"RFIS", "10", "2 3 4"},
    {"RFIS", "11", "3"},
    {"MTBIARREC", nullptr, ""},
};

// ---------------------------------------------------------------- 1: monthly follow-up
const Chave kMensal[] = {
    {"IDE", nullptr, ""},
    {"ORGAO", "10", "2"},             // organ
    {"ORGAO", "11", "2 3"},           // kind of person responsible, CPF
    {"REC", "10", "2"},               // revenue code
    {"REC", "11", "3"},               // source of funds
    {"LAO", "10", "2 3 4"},           // organ, kind and number of the law
    {"LAO", "30", "3 4 5 6 7"},       // kind, number and date of the decree; its law
    {"AOC", "10", "2 3 12 13 14"},    // allocation, decree, kind of change
    {"CTB", "10", "2"},               // account
    {"CTB", "11", "3 4 6 7"},         // kind of movement, in or out, the other account
    {"CTB", "12", "3 4"},             // deduction, revenue
    {"CAIXA", "10", "2"},
    {"CAIXA", "11", "2 3 4 7 8"},
    {"CAIXA", "12", "2 3 4"},
    {"CONTRATOS", "10", "5 6"},       // contract number and signing date
    {"CONTRATOS", "11", ""},
    {"CONTRATOS", "12", "-"},
    {"CONTRATOS", "14", "4 5"},       // the contract rescinded
    {"CONTRATOS", "20", "2 5 6"},     // amendment, its contract
    {"CONTRATOS", "21", ""},
    {"ABERLIC", "10", "2 3 4 5"},     // organ, unit, year and number of the process
    {"ABERLIC", "11", "6 7"},         // lot, item
    {"ABERLIC", "12", ""},
    {"ABERLIC", "13", "-"},
    {"RESPLIC", "10", "2 3 4 5 6 7"},
    {"RESPLIC", "20", "2 3 4 5 6 12 14"},
    {"HABLIC", "10", "2 3 4 5 6 7"},
    {"JULGLIC", "10", "2 3 4 5 7 8 9"},
    {"HOMOLIC", "10", "2 3 4 5 7 8 9"},
    {"HOMOLIC", "11", ""},
    {"PARELIC", "10", "2 3 4 5 6 7 8"},
    {"DISPENSA", "10", "2 3 4 5 6"},  // organ, unit, year, number and kind of the process
    {"DISPENSA", "11", "7 8"},
    {"DISPENSA", "12", "7 8"},
    {"DISPENSA", "13", "-"},
    {"DISPENSA", "14", "8 18 19"},
    {"EMP", "10", "10 11"},           // commitment number and date
    {"EMP", "11", "4"},               // source of funds
    {"EMP", "30", "6"},               // reinforcement
    {"ANL", "10", "4 5 7"},           // commitment, annulment number
    {"ANL", "11", "5"},
    {"RSP", "10", "2"},
    {"RSP", "11", "2 3"},
    {"RSP", "20", "2"},
    {"RSP", "21", "3"},
    {"LQD", "10", "6 7 8 9"},         // commitment, liquidation date and number
    {"LQD", "11", "3"},
    {"LQD", "12", "3 4"},
    {"ALQ", "10", "5 6 7 8 9 10"},    // the liquidation, annulment date and number
    {"ALQ", "11", "3"},
    {"ALQ", "12", "3 4"},
    {"EXT", nullptr, "-"},
    {"OPS", "10", "4 5 8 9 10 11"},   // order number and date, its liquidation
    {"OPS", "11", "3"},
    {"OPS", "12", "3 4 5 6 8"},       // document, bank, agency, account
    {"OPS", "13", "3"},
    {"OPS", "14", "3"},
    {"AOP", nullptr, "4 5 6 7 12"},   // the order, annulment number and date, source
    {"NTF", "10", "-"},
    {"CVC", "10", "2 3 4"},           // vehicle
    {"CVC", "11", "2 3 4 7 8 12"},    // plate, commitment, kind of expense
    {"CVC", "12", "5 6"},             // school, place
};

// ---------------------------------------------------------------- 2: inclusion of programmes
const Chave kInclusao[] = {
    {"IDE", nullptr, ""},
    {"PROANUAL", nullptr, "1"},
    {"AMPANUAL", nullptr, "-"},
};

}  // namespace

const Chave* ChavesDoTipo(int tipo, std::size_t& n) {
  switch (tipo) {
    case 0: n = std::size(kPlanejamento); return kPlanejamento;
    case 1: n = std::size(kMensal); return kMensal;
    case 2: n = std::size(kInclusao); return kInclusao;
  }
  n = 0;
  return nullptr;
}

}  // namespace gerador::layout
