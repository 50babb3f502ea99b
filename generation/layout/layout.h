#pragma once
// The court's layout of every CSV file, as data: per document kind, the files a run writes
// (and which of them are always empty), and per file and record type the forms of the
// fields. The generators write as they do; the check of an archive (generation/conferencia.*)
// reads these tables.
//
// The forms of a record are one text, a code per field separated by blanks:
//   =A|B|C  one of the values listed ("=10" a constant, "=" an empty field); "~" stands for
//           a blank inside a value ("=Tarefa|Execução~Direta")
//   D       date ddmmyyyy that exists
//   V       amount: digits with two implied decimals, at least three ("000" is zero)
//   V4      amount with that many implied decimals: digits, at least one more ("00000")
//   S       signed balance: an amount, with a leading "-" when negative
//   N, N14  digits; with a number, at most that many
//   I2      integer with at least that many digits
//   Z       integer with a leading "-" when negative (a number column as read)
//   R       number as the database gives it: "-" when negative, decimals after a comma
//   B, B8   one blank; with a number, that many blanks
//   T50     text of at most that many characters (the generator cuts it there)
//   *       any text: a text column written as read, without a bound of its own
// followed, when the generator may write it so, by "?" (may be empty) and/or "_" (may be
// blanks only, as "one blank when empty"). The forms are those the generator's code fixes
// (the query's CASE, the formatting, the cut); a field is "*" only when the generator writes
// a text as the database holds it.
#include <cstddef>
#include <string_view>
#include <vector>

namespace gerador::layout {

struct Registro {
  const char* arquivo;  // "EMP"
  const char* tipo;     // first field ("10"); nullptr when the file has no record-type field
  const char* campos;   // the forms, one code per field
  const char* nome;     // what the record is, for the messages ("empenho")
};

struct Arquivo {
  const char* nome;  // "EMP"
  bool vazio;        // always written without records for this kind
};

// A record that belongs to the last record of another type written before it in the same
// file (items after their process, payment documents after their order): the fields listed
// in `campos` ("2=2 3=3") are equal in both.
struct Filho {
  const char* arquivo;
  const char* tipo;
  const char* tipoPai;
  const char* campos;  // pairs child=parent, field numbers from 1
};

struct Documento {
  int tipo;  // 0 planning instruments, 1 monthly follow-up, 2 inclusion of programmes
  const char* prefixo;  // "IP_", "AM_", "AIP_"
  const Arquivo* arquivos;
  std::size_t nArquivos;
  const Registro* registros;
  std::size_t nRegistros;
  const Filho* filhos;
  std::size_t nFilhos;
};

// The layouts of the three kinds (nullptr for another kind).
const Documento* DocumentoDoTipo(int tipo);

// The codes of a layout text (forms, keys), split at runs of blanks.
std::vector<std::string_view> Palavras(std::string_view s);

}  // namespace gerador::layout
