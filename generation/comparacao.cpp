// The comparison of two archives, entry by entry: the earlier entry's lines indexed by key,
// the new entry's lines read in blocks and looked up, what was not found in the new one
// removed.
#include "generation/comparacao.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "data/texto.h"
#include "generation/layout/chaves.h"
#include "generation/leitura_zip.h"
#include "generation/layout/layout.h"

namespace gerador {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- what a record type is

struct TipoRegistro {
  std::string nome;            // "empenho"
  // When true, the key is every field except the type and the amount fields. LeiauteDe sets it for
  // each layout type until the key table gives field numbers.
  bool todosMenosValores = false;  // key "-"
  // Zero-based field indexes, converted by NumeroCampo from the one-based numbers in the key
  // table.
  std::vector<int> chave;      // key fields, from 0
  // The fields whose layout form starts with 'V' or 'S'. They are summed into the totals and left
  // out of a "-" key.
  std::vector<int> valores;    // amount fields, from 0
  // For a child type, Nomeador starts each key with the latest key of this parent type.
  std::string tipoPai;         // the type it belongs to; "" none
  bool conhecido = false;      // in the layout
};

// tipos is keyed by the first field's text, or by "" when comTipo is false. ordem keeps the
// layout's order for building the totals.
struct ArquivoLeiaute {
  bool comTipo = false;  // the first field is the record type
  std::map<std::string, TipoRegistro> tipos;
  std::vector<std::string> ordem;  // types in the layout's order
};

using layout::Palavras;

// Turns a one-based word from the key table into an index: "3" gives 2. "0", "3a" or an empty word
// throw logic_error, which ComparaArquivos reports as an unreadable entry.
int NumeroCampo(std::string_view p) {
  int n = 0;
  auto [fim, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
  if (ec != std::errc() || fim != p.data() + p.size() || n < 1)
    throw std::logic_error("chave de registro com campo inválido: " + std::string(p));
  return n - 1;
}

// The layout and keys of one entry ("EMP.CSV") of a document kind; empty when unknown.
ArquivoLeiaute LeiauteDe(int documento, const std::string& entrada) {
  ArquivoLeiaute a;
  const layout::Documento* d = layout::DocumentoDoTipo(documento);
  // Only names ending in ".CSV" with at least one character before it can match. For example,
  // "EMP.CSV" is compared with registers whose arquivo is "EMP".
  if (d == nullptr || entrada.size() < 5 || entrada.compare(entrada.size() - 4, 4, ".CSV") != 0) return a;
  const std::string arquivo = entrada.substr(0, entrada.size() - 4);
  for (size_t i = 0; i < d->nRegistros; ++i) {
    const auto& r = d->registros[i];
    if (arquivo != r.arquivo) continue;
    // Every matching register overwrites comTipo, so the last one found decides it for the whole
    // entry.
    a.comTipo = r.tipo != nullptr;
    const std::string tipo = r.tipo ? r.tipo : "";
    TipoRegistro& t = a.tipos[tipo];
    t.nome = r.nome;
    t.conhecido = true;
    t.todosMenosValores = true;  // until the key table says otherwise
    const auto formas = Palavras(r.campos);
    for (size_t c = 0; c < formas.size(); ++c)
      if (formas[c][0] == 'V' || formas[c][0] == 'S') t.valores.push_back(static_cast<int>(c));
    a.ordem.push_back(tipo);
  }
  // Links each child type of this file to its parent type, which Nomeador later uses to prefix
  // keys.
  for (size_t i = 0; i < d->nFilhos; ++i)
    if (arquivo == d->filhos[i].arquivo) {
      auto it = a.tipos.find(d->filhos[i].tipo);
      if (it != a.tipos.end()) it->second.tipoPai = d->filhos[i].tipoPai;
    }
  size_t n = 0;
  const layout::Chave* chaves = layout::ChavesDoTipo(documento, n);
  for (size_t i = 0; i < n; ++i) {
    if (arquivo != chaves[i].arquivo) continue;
    auto it = a.tipos.find(chaves[i].tipo ? chaves[i].tipo : "");
    if (it == a.tipos.end()) continue;
    const std::string_view campos = chaves[i].campos;
    // "-" keeps the all-but-amounts rule, and any other list switches to the listed fields.
    // Several key rows for one type add their fields to the same list.
    it->second.todosMenosValores = campos == "-";
    if (!it->second.todosMenosValores)
      for (auto p : Palavras(campos)) it->second.chave.push_back(NumeroCampo(p));
  }
  return a;
}

// ---------------------------------------------------------------- lines and fields

void Campos(std::string_view linha, std::vector<std::string_view>& c) {
  // Splits at every ';' with no quoting. "a;;b" gives three fields with an empty middle one, and
  // an empty line gives one empty field. The views point into linha.
  c.clear();
  size_t i = 0;
  while (true) {
    const size_t f = linha.find(';', i);
    if (f == std::string_view::npos) {
      c.push_back(linha.substr(i));
      return;
    }
    c.push_back(linha.substr(i, f - i));
    i = f + 1;
  }
}

// Accepts only a whole, optionally negative integer: "-1250" gives -1250. "12,50", "+5", "-" or ""
// fail, and that field then adds nothing to the totals.
bool Valor(std::string_view v, long long& r) {
  bool negativo = false;
  if (!v.empty() && v.front() == '-') {
    negativo = true;
    v.remove_prefix(1);
  }
  if (v.empty()) return false;
  long long x = 0;
  auto [fim, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
  if (ec != std::errc() || fim != v.data() + v.size()) return false;
  r = negativo ? -x : x;
  return true;
}

// Names the records of one entry as they come, in order: the key of each line (its type, its
// parent's key for a child, the key fields; "#n" for the n-th repetition of a key).
class Nomeador {
 public:
  explicit Nomeador(const ArquivoLeiaute& l) : l_(l) {}

  // The key of `linha` split into `c`; `t` receives its type's description (nullptr unknown).
  std::string Chave(std::string_view linha, const std::vector<std::string_view>& c, const TipoRegistro*& t) {
    // When the layout has types, the type is the first field. A type the layout lacks gets t =
    // nullptr, and its key is the whole line after "* ".
    const std::string tipo = l_.comTipo ? std::string(c[0]) : std::string();
    auto it = l_.tipos.find(tipo);
    t = it == l_.tipos.end() ? nullptr : &it->second;
    std::string k;
    if (t == nullptr) {
      k = "* " + std::string(linha);
    } else {
      // A child's key starts with the latest key of its parent type, or "?" before any parent
      // line. Parent "10: 5" and child field "7" give "10: 5 / 20: 7".
      if (!t->tipoPai.empty()) {
        auto p = ultimo_.find(t->tipoPai);
        k = (p == ultimo_.end() ? std::string("?") : p->second) + " / ";
      }
      k += tipo.empty() ? std::string("") : tipo + ":";
      bool primeiro = true;
      // A space goes before the first key field and ';' before each of the rest. A key field past
      // the end of the line adds only its separator, so a missing field keys the same as an empty
      // one.
      auto junta = [&](size_t i) {
        k += primeiro ? " " : ";";
        primeiro = false;
        if (i < c.size()) k.append(c[i]);
      };
      // Under "-", field 0 is skipped when it holds the type, and amounts are left out. A changed
      // amount then shows as an altered record rather than a removal plus an addition.
      if (t->todosMenosValores) {
        for (size_t i = l_.comTipo ? 1 : 0; i < c.size(); ++i)
          if (std::find(t->valores.begin(), t->valores.end(), static_cast<int>(i)) == t->valores.end()) junta(i);
      } else {
        for (int i : t->chave) junta(static_cast<size_t>(i));
      }
    }
    // Repeated keys within one entry are numbered: the second "X" becomes "X #2", the third "X
    // #3". Duplicates therefore pair up in their order of appearance between the two entries.
    const int n = ++repeticoes_[std::hash<std::string>{}(k)];
    if (n > 1) k += " #" + std::to_string(n);
    // ultimo_ stores the numbered key, so children follow the right occurrence of a repeated
    // parent.
    if (t != nullptr) ultimo_[tipo] = k;
    return k;
  }

 private:
  // A reference: the layout must outlive the Nomeador, as it does within ComparaEntrada.
  const ArquivoLeiaute& l_;
  std::unordered_map<std::string, std::string> ultimo_;  // last key of each type
  // Keys seen, by their hash (a whole copy of each would double the memory): two keys of one
  // hash, a chance of one in billions, would at worst show a record as removed and added.
  std::unordered_map<size_t, int> repeticoes_;
};

// ---------------------------------------------------------------- reading the archives

// Splits blocks into lines (without their CR LF) and calls `linha(bytes)` for each.
template <class F>
class Divisor {
 public:
  explicit Divisor(F& linha) : linha_(linha) {}
  // Each line is cut at '\n'. A tail without one waits in resto_ and is joined to the next block,
  // so a line split across blocks is delivered once, whole. Lines that lie inside one block are
  // passed as views, without copying.
  void Bloco(std::string_view b) {
    while (!b.empty()) {
      const size_t f = b.find('\n');
      if (f == std::string_view::npos) {
        resto_.append(b);
        return;
      }
      if (resto_.empty()) {
        Entrega(b.substr(0, f));
      } else {
        resto_.append(b.substr(0, f));
        Entrega(resto_);
        resto_.clear();
      }
      b.remove_prefix(f + 1);
    }
  }
  // Delivers a last line that has no final '\n'. A text that ends in '\n' gives no extra empty
  // line.
  void Fim() {
    if (!resto_.empty()) Entrega(resto_);
    resto_.clear();
  }

 private:
  void Entrega(std::string_view l) {
    // Only one trailing '\r' is dropped, so lines with CR LF and with LF endings compare equal.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    linha_(l);
  }
  F& linha_;
  std::string resto_;
};

// The file name's prefix, in any case, gives the kind: "AM_" gives 1, "IP_" gives 0, "AIP_" gives
// 2, and anything else gives -1.
int TipoPeloNome(const std::string& caminho) {
  const std::string n = MaiusculasAscii(fs::path(caminho).filename().string());
  if (n.rfind("AM_", 0) == 0) return 1;
  if (n.rfind("IP_", 0) == 0) return 0;
  if (n.rfind("AIP_", 0) == 0) return 2;
  return -1;
}

// Used when the names give no kind. The checks go in order, so an archive holding both EMP.CSV and
// LOA.CSV counts as kind 1.
int TipoPelasEntradas(const std::vector<std::pair<std::string, zip_uint64_t>>& e) {
  auto tem = [&](const char* n) { return std::any_of(e.begin(), e.end(), [&](const auto& x) { return x.first == n; }); };
  if (tem("EMP.CSV") || tem("LQD.CSV") || tem("OPS.CSV")) return 1;
  if (tem("PROANUAL.CSV") || tem("AMPANUAL.CSV")) return 2;
  if (tem("LOA.CSV") || tem("PRO.CSV")) return 0;
  return -1;
}

// ---------------------------------------------------------------- one entry

struct RegistroAntigo {
  // chave is the Nomeador key, linha a view into antes_ and numero the one-based line number.
  // visto marks a match in the new entry.
  std::string chave;
  std::string_view linha;
  long long numero = 0;
  bool visto = false;
};

class ComparaEntrada {
 public:
  // Adds one total per amount field of each type, in layout order, with a one-based campo. The
  // ArquivoComparado must outlive this object.
  ComparaEntrada(const ArquivoLeiaute& l, ArquivoComparado& a, size_t limite) : l_(l), a_(a), limite_(limite) {
    for (const auto& t : l_.ordem)
      for (int c : l_.tipos.at(t).valores) a_.totais.push_back({t, c + 1, l_.tipos.at(t).nome, 0, 0});
  }

  // The earlier entry, whole.
  void Antes(std::string dados) {
    antes_ = std::move(dados);
    // One more than the count of '\n' is never fewer than the lines Divisor delivers, so no
    // push_back can exceed the reserve.
    const size_t linhas = static_cast<size_t>(std::count(antes_.begin(), antes_.end(), '\n')) + 1;
    registros_.reserve(linhas);  // the index points into these keys: never reallocated
    Nomeador nomes(l_);
    std::vector<std::string_view> c;
    long long n = 0;
    auto linha = [&](std::string_view l) {
      ++n;
      Campos(l, c);
      const TipoRegistro* t = nullptr;
      registros_.push_back({nomes.Chave(l, c, t), l, n, false});
      // c[0] is passed as the type; Soma ignores it when the layout has no types.
      Soma(t, c, c.empty() ? "" : c[0], true);
    };
    Divisor<decltype(linha)> d(linha);
    d.Bloco(antes_);
    d.Fim();
    // The new entry counts its own lines in linhasDepois_, so each example reports both sides'
    // line numbers.
    a_.linhasAntes = n;
    indice_.reserve(registros_.size());
    // If a key recurs, emplace keeps the index of its first record.
    for (size_t i = 0; i < registros_.size(); ++i) indice_.emplace(registros_[i].chave, i);
  }

  // The new entry, block by block.
  void Depois(std::string_view bloco) { Divisor_().Bloco(bloco); }

  // Must be called once, after the last Depois block. It flushes the final line, then counts the
  // removals and keeps up to limite_ of them as examples.
  void Fim() {
    Divisor_().Fim();
    a_.linhasDepois = linhasDepois_;
    // What the new entry lacks, in the earlier entry's order, before the rest; past the limit
    // at least half of the examples kept are of each, when there are.
    std::vector<RegistroDiferente> removidos;
    std::vector<std::string_view> c;
    for (const auto& r : registros_) {
      if (r.visto) continue;
      ++a_.removidos;
      // Removals past the limit are still counted but not kept.
      if (removidos.size() >= limite_) continue;
      Campos(r.linha, c);
      removidos.push_back(Diferenca(Mudanca::Removido, r.chave, c, r.numero, 0));
    }
    // With limite_ 10, 8 other examples and 10 removals, each side gets 5. With only 2 other
    // examples, removals get 8 and the other examples keep their 2.
    if (removidos.size() + a_.exemplos.size() > limite_) {
      const size_t metade = limite_ / 2;
      const size_t nRemovidos = std::min(removidos.size(), std::max(metade, limite_ - std::min(a_.exemplos.size(), limite_)));
      removidos.resize(nRemovidos);
      a_.exemplos.resize(limite_ - nRemovidos);
    }
    // Removals go first, ahead of inclusions and alterations in reading order.
    a_.exemplos.insert(a_.exemplos.begin(), std::make_move_iterator(removidos.begin()),
                       std::make_move_iterator(removidos.end()));
    // Totals of the types neither entry holds are left out.
    std::erase_if(a_.totais, [&](const TotalValor& t) { return !vistos_.count(t.tipo); });
  }

 private:
  // Gives the Divisor a named functor that calls back into this object, so it can keep a reference
  // to a member instead of to a local lambda.
  struct Linha {
    ComparaEntrada* e;
    void operator()(std::string_view l) const { e->LinhaNova(l); }
  };

  // Built on first use and kept in a unique_ptr, so the partial line it holds survives between
  // Depois calls.
  Divisor<Linha>& Divisor_() {
    if (!divisor_) divisor_ = std::make_unique<Divisor<Linha>>(linha_);
    return *divisor_;
  }

  // Keys each new line with the new entry's own Nomeador and adds its amounts. A key missing from
  // the index is an inclusion. A key found marks the old record seen, and differing bytes make it
  // an alteration.
  void LinhaNova(std::string_view l) {
    const long long n = ++linhasDepois_;
    Campos(l, c_);
    const TipoRegistro* t = nullptr;
    const std::string k = nomes_.Chave(l, c_, t);
    Soma(t, c_, c_.empty() ? "" : c_[0], false);
    auto it = indice_.find(k);
    if (it == indice_.end()) {
      ++a_.incluidos;
      if (a_.exemplos.size() < limite_) a_.exemplos.push_back(Diferenca(Mudanca::Incluido, k, c_, 0, n));
      return;
    }
    RegistroAntigo& r = registros_[it->second];
    r.visto = true;
    // Counts matches whose old position is below the highest matched so far. Old records 0, 1, 2
    // read in the order 0, 2, 1 count one out of order.
    if (static_cast<long long>(it->second) < maiorVisto_) ++a_.foraDeOrdem;
    else maiorVisto_ = static_cast<long long>(it->second);
    // The lines are compared as raw bytes, so identical lines add to no count, while a change only
    // in an amount is an alteration.
    if (r.linha == l) return;
    ++a_.alterados;
    if (a_.exemplos.size() >= limite_) return;
    RegistroDiferente d = Diferenca(Mudanca::Alterado, k, c_, r.numero, n);
    std::vector<std::string_view> antes;
    Campos(r.linha, antes);
    // Compares fields up to the longer of the two lines. A field present on only one side is
    // always listed, with the missing side as "".
    for (size_t i = 0; i < std::max(antes.size(), c_.size()); ++i) {
      const std::string_view x = i < antes.size() ? antes[i] : std::string_view();
      const std::string_view y = i < c_.size() ? c_[i] : std::string_view();
      if (x != y || i >= antes.size() || i >= c_.size())
        d.campos.push_back({static_cast<int>(i) + 1, Cp1252ParaUtf8(x), Cp1252ParaUtf8(y)});
    }
    a_.exemplos.push_back(std::move(d));
  }

  RegistroDiferente Diferenca(Mudanca m, const std::string& chave, const std::vector<std::string_view>& c,
                              long long antes, long long depois) const {
    RegistroDiferente d;
    d.mudanca = m;
    // The type comes from the first field only when the layout has types. A type not in the layout
    // is named "registro fora do leiaute".
    d.tipo = l_.comTipo && !c.empty() ? std::string(c[0]) : std::string();
    auto it = l_.tipos.find(d.tipo);
    d.nome = it == l_.tipos.end() ? std::string("registro fora do leiaute") : it->second.nome;
    d.chave = Cp1252ParaUtf8(chave);
    d.linhaAntes = antes;
    d.linhaDepois = depois;
    // For inclusions and removals every field is listed, on the new or the old side. Alterations
    // have their fields filled in LinhaNova.
    if (m != Mudanca::Alterado)
      for (size_t i = 0; i < c.size(); ++i)
        (m == Mudanca::Incluido ? d.campos.emplace_back(CampoDiferente{static_cast<int>(i) + 1, "", Cp1252ParaUtf8(c[i])})
                                : d.campos.emplace_back(CampoDiferente{static_cast<int>(i) + 1, Cp1252ParaUtf8(c[i]), ""}));
    return d;
  }

  // Adds each parseable amount to its type's totals, on the before or the after side. It also
  // records the type in vistos_, and Fim drops the totals of types that were never recorded.
  void Soma(const TipoRegistro* t, const std::vector<std::string_view>& c, std::string_view tipo, bool antes) {
    if (t == nullptr) return;
    const std::string tp = l_.comTipo ? std::string(tipo) : std::string();
    vistos_.emplace(tp, true);
    for (auto& total : a_.totais) {
      if (total.tipo != tp) continue;
      const size_t i = static_cast<size_t>(total.campo - 1);
      long long v = 0;
      if (i < c.size() && Valor(c[i], v)) (antes ? total.antes : total.depois) += v;
    }
  }

  const ArquivoLeiaute& l_;
  ArquivoComparado& a_;
  size_t limite_;
  std::string antes_;
  std::vector<RegistroAntigo> registros_;
  std::unordered_map<std::string_view, size_t> indice_;
  std::map<std::string, bool> vistos_;
  Nomeador nomes_{l_};
  std::vector<std::string_view> c_;
  long long linhasDepois_ = 0;
  long long maiorVisto_ = -1;
  Linha linha_{this};
  std::unique_ptr<Divisor<Linha>> divisor_;
};

}  // namespace

// An error, or any entry whose situacao is not Igual, means different content. With no entries at
// all and no error, the result is true.
bool ResultadoComparacao::MesmoConteudo() const {
  if (!erro.empty()) return false;
  for (const auto& a : arquivos)
    if (a.situacao != SituacaoArquivo::Igual) return false;
  return true;
}

long long ResultadoComparacao::TotalDiferencas() const {
  long long n = 0;
  for (const auto& a : arquivos) n += a.Diferencas();
  return n;
}

// Checks that both paths are files and open as archives, and settles the document kind. It then
// compares each entry of the new archive with its namesake in the old, and after those the entries
// found only in the old. Failures are reported in r.erro, not thrown.
ResultadoComparacao ComparaArquivos(const std::string& antigo, const std::string& novo, std::size_t exemplos) {
  ResultadoComparacao r;
  r.antigo = antigo;
  r.novo = novo;
  for (const auto* c : {&antigo, &novo}) {
    std::error_code ec;
    if (!fs::is_regular_file(*c, ec)) {
      r.erro = "Arquivo inexistente: " + *c;
      return r;
    }
  }
  LeituraZip za(antigo), zn(novo);
  for (const auto* z : {&za, &zn})
    if (!z->Erro().empty()) {
      r.erro = "O arquivo " + (z == &za ? antigo : novo) + " não pôde ser lido: " + z->Erro();
      return r;
    }
  const auto ea = za.Entradas(), en = zn.Entradas();
  const int ta = TipoPeloNome(antigo), tn = TipoPeloNome(novo);
  // If both names give a kind and the kinds differ, the comparison stops. Otherwise the new name's
  // kind wins, then the old name's, then the new entries', then the old ones'. For example,
  // "AM_x.zip" against "dados.zip" gives kind 1.
  if (ta >= 0 && tn >= 0 && ta != tn) {
    r.erro = "Os arquivos são de tipos de documento diferentes; compare arquivos do mesmo tipo.";
    return r;
  }
  r.tipo = tn >= 0 ? tn : ta >= 0 ? ta : TipoPelasEntradas(en);
  if (r.tipo < 0) r.tipo = TipoPelasEntradas(ea);

  // The old entry is loaded whole and the new one is streamed in blocks. A missing side is passed
  // as null, so every line of an entry found only in the new archive counts as included.
  auto compara = [&](const std::string& nome, const zip_uint64_t* ia, const zip_uint64_t* in) {
    ArquivoComparado a;
    a.nome = nome;
    const ArquivoLeiaute l = LeiauteDe(r.tipo, nome);
    {
      ComparaEntrada c(l, a, exemplos);
      std::string dados;
      if (ia) {
        // The reserve is capped at 1<<32 bytes, and the appends below still grow the string past
        // that if needed.
        dados.reserve(static_cast<size_t>(std::min<unsigned long long>(za.Tamanho(*ia), 1ULL << 32)));
        za.Le(*ia, [&](std::string_view b) { dados.append(b); });
      }
      c.Antes(std::move(dados));
      if (in) zn.Le(*in, [&](std::string_view b) { c.Depois(b); });
      c.Fim();
    }
    // Presence decides first: an entry only in the new archive is Incluido, one only in the old is
    // Removido. Otherwise it is Diferente when Diferencas() is non-zero.
    a.situacao = !ia ? SituacaoArquivo::Incluido
                 : !in ? SituacaoArquivo::Removido
                 : a.Diferencas() ? SituacaoArquivo::Diferente
                                  : SituacaoArquivo::Igual;
    r.arquivos.push_back(std::move(a));
  };
  try {
    for (const auto& [nome, in] : en) {
      auto it = std::find_if(ea.begin(), ea.end(), [&](const auto& x) { return x.first == nome; });
      compara(nome, it == ea.end() ? nullptr : &it->second, &in);
    }
    for (const auto& [nome, ia] : ea)
      if (std::none_of(en.begin(), en.end(), [&](const auto& x) { return x.first == nome; }))
        compara(nome, &ia, nullptr);
  } catch (const std::exception& e) {
    // An exception from a key table or from reading an entry discards all partial results, and
    // only its message remains.
    r.arquivos.clear();
    r.erro = std::string("Uma entrada não pôde ser lida: ") + e.what();
  }
  return r;
}

const char* NomeMudanca(Mudanca m) {
  switch (m) {
    case Mudanca::Incluido: return "incluído";
    case Mudanca::Removido: return "excluído";
    case Mudanca::Alterado: return "alterado";
  }
  return "";
}

// Prints a count of cents in Brazilian form: 123456 gives "1.234,56" and -5 gives "-0,05". The
// negation is done unsigned, so the smallest long long does not overflow. Adding 100 before the
// division and dropping the first digit keeps two cent digits.
std::string FormataCentavos(long long v) {
  const bool negativo = v < 0;
  unsigned long long u = negativo ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  const std::string centavos = std::to_string(u % 100 + 100).substr(1);
  std::string inteiro = std::to_string(u / 100);
  // Inserts dots every three digits from the right: "1234567" becomes "1.234.567".
  for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<size_t>(i), ".");
  return (negativo ? "-" : "") + inteiro + "," + centavos;
}

namespace {

// Only exactly 1 takes the singular, so 0 reads "0 incluídos".
std::string Contagem(long long n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

// An alteration at the same line number on both sides shows one number; otherwise it reads like
// "linha 4 -> 7".
std::string Linhas(const RegistroDiferente& d) {
  if (d.mudanca == Mudanca::Incluido) return "linha " + std::to_string(d.linhaDepois);
  if (d.mudanca == Mudanca::Removido) return "linha " + std::to_string(d.linhaAntes);
  if (d.linhaAntes == d.linhaDepois) return "linha " + std::to_string(d.linhaDepois);
  return "linha " + std::to_string(d.linhaAntes) + " -> " + std::to_string(d.linhaDepois);
}

}  // namespace

// Prints the header, then each entry that is not Igual with its counts, examples and totals.
// Identical entries are gathered into one line near the end, followed by the overall verdict.
std::string TextoComparacao(const ResultadoComparacao& r) {
  std::string t = "Comparação de arquivos\n  Anterior: " + r.antigo + "\n  Novo:     " + r.novo + "\n";
  if (!r.erro.empty()) return t + "  [Erro] " + r.erro + "\n";
  std::string iguais;
  for (const auto& a : r.arquivos) {
    if (a.situacao == SituacaoArquivo::Igual) {
      iguais += (iguais.empty() ? "" : ", ") + a.nome;
      if (a.foraDeOrdem) iguais += " (" + Contagem(a.foraDeOrdem, "registro em outra ordem", "registros em outra ordem") + ")";
      continue;
    }
    t += "\n" + a.nome + ": ";
    if (a.situacao == SituacaoArquivo::Incluido) t += "arquivo novo; ";
    if (a.situacao == SituacaoArquivo::Removido) t += "arquivo ausente no novo; ";
    t += Contagem(a.incluidos, "incluído", "incluídos") + ", " + Contagem(a.removidos, "excluído", "excluídos") + ", " +
         Contagem(a.alterados, "alterado", "alterados") + " (linhas: " + std::to_string(a.linhasAntes) + " antes, " +
         std::to_string(a.linhasDepois) + " depois)\n";
    for (const auto& d : a.exemplos) {
      t += "  [" + std::string(NomeMudanca(d.mudanca)) + "] " + d.nome + " " + d.chave + " (" + Linhas(d) + ")\n";
      if (d.mudanca == Mudanca::Alterado)
        for (const auto& c : d.campos) t += "      campo " + std::to_string(c.campo) + ": \"" + c.antes + "\" -> \"" + c.depois + "\"\n";
    }
    // Notes when fewer examples were kept than differences were counted.
    if (static_cast<long long>(a.exemplos.size()) < a.Diferencas())
      t += "  (mostradas " + std::to_string(a.exemplos.size()) + " de " + std::to_string(a.Diferencas()) + " diferenças)\n";
    for (const auto& v : a.totais) {
      // For a Diferente entry only the totals that changed are shown. Entries found on one side
      // only show every total they kept.
      if (v.antes == v.depois && a.situacao == SituacaoArquivo::Diferente) continue;
      t += "  Total " + (v.tipo.empty() ? std::string() : v.tipo + " ") + "campo " + std::to_string(v.campo) + " (" + v.nome +
           "): antes " + FormataCentavos(v.antes) + ", depois " + FormataCentavos(v.depois) + ", diferença " +
           (v.depois >= v.antes ? "+" : "") + FormataCentavos(v.depois - v.antes) + "\n";
    }
  }
  if (!iguais.empty()) t += "\nArquivos iguais: " + iguais + "\n";
  const long long total = r.TotalDiferencas();
  t += r.MesmoConteudo() ? "\nResultado: mesmo conteúdo.\n"
                         : "\nResultado: arquivos diferentes (" + Contagem(total, "diferença", "diferenças") + ").\n";
  return t;
}

}  // namespace gerador
