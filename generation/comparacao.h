#pragma once
// The comparison of two archives of the same document kind (the one sent to the court and a
// new one, most often): per CSV entry the records added, removed and changed, matched by the
// keys of generation/layout/chaves.h, the fields of a changed record with both values, and
// the totals of the amount fields (before, after, difference). No database is needed.
//
// Memory stays bounded by one entry: the earlier archive's entry is read and indexed by key,
// the new archive's entry of the same name is read in blocks against that index.
#include <cstddef>
#include <string>
#include <vector>

namespace gerador {

struct CampoDiferente {
  int campo = 0;       // from 1
  std::string antes;   // UTF-8
  std::string depois;
};

enum class Mudanca { Incluido, Removido, Alterado };

struct RegistroDiferente {
  Mudanca mudanca = Mudanca::Alterado;
  std::string tipo;    // record type ("10"; "" when the file has none)
  std::string nome;    // what the record is ("empenho"), from the layout
  std::string chave;   // the values that name it, UTF-8 ("10: 301;02032012")
  long long linhaAntes = 0;   // line in the earlier archive's entry; 0 when added
  long long linhaDepois = 0;  // line in the new one; 0 when removed
  std::vector<CampoDiferente> campos;  // changed: the fields that differ
};

// The sum of one amount field of one record type, in the field's implied decimals.
struct TotalValor {
  std::string tipo;
  int campo = 0;
  std::string nome;
  long long antes = 0, depois = 0;
};

enum class SituacaoArquivo { Igual, Diferente, Incluido, Removido };

struct ArquivoComparado {
  std::string nome;  // "EMP.CSV"
  SituacaoArquivo situacao = SituacaoArquivo::Igual;
  long long linhasAntes = 0, linhasDepois = 0;
  long long incluidos = 0, removidos = 0, alterados = 0;
  long long foraDeOrdem = 0;  // records of the same content found in another order
  // The differences, removed first (in the earlier entry's order), then added and changed
  // (in the new entry's order); at most the limit Compara was given (the counts are whole).
  std::vector<RegistroDiferente> exemplos;
  std::vector<TotalValor> totais;  // every amount field of the record types seen
  long long Diferencas() const { return incluidos + removidos + alterados; }
};

struct ResultadoComparacao {
  std::string antigo, novo;  // the archives as given
  int tipo = -1;             // document kind, -1 when neither name tells it
  std::vector<ArquivoComparado> arquivos;  // in the new archive's entry order, then those gone
  std::string erro;          // the comparison was refused (then nothing else is filled)

  bool MesmoConteudo() const;
  long long TotalDiferencas() const;
};

// Compares the archive `antigo` with `novo`. Refused (erro) when either cannot be read or
// their names tell two different document kinds. At most `exemplos` differences are kept
// per entry.
ResultadoComparacao ComparaArquivos(const std::string& antigo, const std::string& novo, std::size_t exemplos = 1000);

// The comparison as the command line prints it (UTF-8, LF).
std::string TextoComparacao(const ResultadoComparacao& r);

// "incluído", "excluído", "alterado".
const char* NomeMudanca(Mudanca m);

// An amount in implied cents as people read it: "1.234,56", "-0,05".
std::string FormataCentavos(long long v);

}  // namespace gerador
