#pragma once
// What identifies a record of each file and record type across two archives of the same
// document kind: the fields whose values name it (a commitment by its number and date, a
// liquidation by its commitment, date and number, a payment order by its number and date,
// a contract by its number and signing date...). The comparison of two archives
// (generation/comparacao.*) matches records by these keys.
//
// The fields of a key are one text, field numbers from 1 separated by blanks ("10 11"), or:
//   "-"  every field that is not an amount (the record is named by all it says but its
//        amounts: a change of amount is a change, any other a record removed and another added)
//   ""   no field: the record is the only one of its type (under its parent, for a child)
// A record that belongs to the last record of another type (layout::Filho) is named by its
// parent's key followed by its own fields. Records whose keys repeat are matched in order.

#include <cstddef>

namespace gerador::layout {

struct Chave {
  const char* arquivo;  // "EMP"
  const char* tipo;     // "10"; nullptr when the file has no record-type field
  const char* campos;   // "10 11"
};

// The keys of a document kind (0 planning, 1 monthly, 2 inclusion of programmes); a record
// type not listed is named by its whole line. `n` receives the count.
const Chave* ChavesDoTipo(int tipo, std::size_t& n);

}  // namespace gerador::layout
