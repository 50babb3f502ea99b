/*
 * Compiles a dataset's filter text into a tree of nodes that is evaluated once per row. Tokeniza
 * cuts the text into tokens ending with a Fim sentinel; Analisador parses them with OR binding
 * loosest, then AND, then NOT, then single predicates, resolving field names against the field
 * definitions, converting literals to the field's type at compile time and folding parts whose
 * result is fixed. FiltroCompilado holds the root and one "field = literal" equality the dataset
 * can serve from an index. Internal ErroSintaxe failures leave Compila as ErroFiltro quoting the
 * text, and CasaLike matches LIKE patterns with backtracking.
 */
#include "data/filtro.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "data/texto.h"

namespace gerador {
namespace {

// ---------------------------------------------------------------- evaluation tree

enum class Op { Igual, Diferente, Menor, Maior, MenorIgual, MaiorIgual };

// Used when the literal is written on the left, so that "10 < VALOR" becomes VALOR > 10 and every
// node keeps the field on the left; = and <> are symmetric and pass through.
Op Espelha(Op op) {
  switch (op) {
    case Op::Menor: return Op::Maior;
    case Op::Maior: return Op::Menor;
    case Op::MenorIgual: return Op::MaiorIgual;
    case Op::MaiorIgual: return Op::MenorIgual;
    default: return op;
  }
}

// c is a three-way result from ComparaValores: negative, zero or positive.
inline bool Aplica(Op op, int c) {
  switch (op) {
    case Op::Igual: return c == 0;
    case Op::Diferente: return c != 0;
    case Op::Menor: return c < 0;
    case Op::Maior: return c > 0;
    case Op::MenorIgual: return c <= 0;
    case Op::MaiorIgual: return c >= 0;
  }
  return false;
}

const Valor kNulo;

// A field index beyond the row's width reads as NULL, so a short row fails every comparison and
// passes IS NULL.
inline const Valor& Celula(const Linha& linha, int campo) {
  return static_cast<size_t>(campo) < linha.size() ? linha[static_cast<size_t>(campo)] : kNulo;
}

class No {
 public:
  virtual ~No() = default;
  virtual bool Avalia(const Linha& linha) const = 0;
  // The "field = literal" this node stands for, if it is one.
  virtual std::optional<ExpressaoFiltro::Igualdade> Igualdade() const { return std::nullopt; }
  // Tells the parser the node's result does not depend on the row, so AND, OR and NOT can fold it.
  virtual bool Constante(bool& valor) const { return false; }
};
using PNo = std::unique_ptr<No>;

class NoConstante : public No {
 public:
  explicit NoConstante(bool v) : v_(v) {}
  bool Avalia(const Linha&) const override { return v_; }
  bool Constante(bool& valor) const override { valor = v_; return true; }

 private:
  bool v_;
};

class NoE : public No {
 public:
  explicit NoE(std::vector<PNo> filhos) : filhos_(std::move(filhos)) {}
  // Stops at the first false child; an empty list yields true.
  bool Avalia(const Linha& linha) const override {
    for (const PNo& f : filhos_)
      if (!f->Avalia(linha)) return false;
    return true;
  }
  const std::vector<PNo>& Filhos() const { return filhos_; }
  // Hands the children to the parser, which flattens nested ANDs into one chain and then discards
  // this node.
  std::vector<PNo> Solta() { return std::move(filhos_); }

 private:
  std::vector<PNo> filhos_;
};

class NoOu : public No {
 public:
  explicit NoOu(std::vector<PNo> filhos) : filhos_(std::move(filhos)) {}
  bool Avalia(const Linha& linha) const override {
    for (const PNo& f : filhos_)
      if (f->Avalia(linha)) return true;
    return false;
  }

 private:
  std::vector<PNo> filhos_;
};

class NoNao : public No {
 public:
  explicit NoNao(PNo filho) : filho_(std::move(filho)) {}
  bool Avalia(const Linha& linha) const override { return !filho_->Avalia(linha); }

 private:
  PNo filho_;
};

// field <op> literal, the literal already in the field's type (never NULL).
class NoCampoLiteral : public No {
 public:
  NoCampoLiteral(int campo, Op op, Valor literal) : campo_(campo), op_(op), literal_(std::move(literal)) {}
  bool Avalia(const Linha& linha) const override {
    const Valor& v = Celula(linha, campo_);
    // A NULL cell satisfies no operator, not even <>, so "X <> 5" also drops rows where X is NULL.
    if (v.Nulo()) return false;
    return Aplica(op_, ComparaValores(v, literal_));
  }
  std::optional<ExpressaoFiltro::Igualdade> Igualdade() const override {
    if (op_ != Op::Igual) return std::nullopt;
    return ExpressaoFiltro::Igualdade{campo_, literal_};
  }

 private:
  int campo_;
  Op op_;
  Valor literal_;
};

// field <op> field of one kind of type.
class NoCampoCampo : public No {
 public:
  NoCampoCampo(int a, Op op, int b) : a_(a), op_(op), b_(b) {}
  bool Avalia(const Linha& linha) const override {
    const Valor& x = Celula(linha, a_);
    const Valor& y = Celula(linha, b_);
    if (x.Nulo() || y.Nulo()) return false;
    return Aplica(op_, ComparaValores(x, y));
  }

 private:
  int a_;
  Op op_;
  int b_;
};

// field <op> field of different kinds: the right value is taken into the left field's
// type row by row; a value that does not convert makes the comparison false.
class NoCampoCampoConvertido : public No {
 public:
  NoCampoCampoConvertido(int a, Op op, int b, TipoCampo tipo) : a_(a), op_(op), b_(b), tipo_(tipo) {}
  bool Avalia(const Linha& linha) const override {
    const Valor& x = Celula(linha, a_);
    const Valor& y = Celula(linha, b_);
    if (x.Nulo() || y.Nulo()) return false;
    // The right value is converted for each row: with an Integer left field, a String cell "12"
    // compares as 12, while "x" throws ErroConversao and the row simply fails.
    try {
      return Aplica(op_, ComparaValores(x, ConverteParaTipo(y, tipo_)));
    } catch (const ErroConversao&) {
      return false;
    }
  }

 private:
  int a_;
  Op op_;
  int b_;
  TipoCampo tipo_;
};

class NoNulo : public No {
 public:
  explicit NoNulo(int campo) : campo_(campo) {}
  bool Avalia(const Linha& linha) const override { return Celula(linha, campo_).Nulo(); }

 private:
  int campo_;
};

// field LIKE 'pattern'. Patterns without '_' and with '%' only at the ends are matched
// without the general matcher.
class NoLike : public No {
 public:
  // Classifies the pattern once so most LIKEs avoid CasaLike: "%ABC%" becomes Contem "ABC", "AB%"
  // Comeca, "%AB" Termina, "AB" Igual; any '_' or an inner '%', as in "A%B", keeps Geral.
  NoLike(int campo, TipoCampo tipo, std::string padrao) : campo_(campo), tipo_(tipo), padrao_(std::move(padrao)) {
    if (padrao_.find('_') != std::string::npos) return;
    std::string_view p = padrao_;
    const bool inicio = !p.empty() && p.front() == '%';
    if (inicio) p.remove_prefix(1);
    const bool fim = !p.empty() && p.back() == '%';
    if (fim) p.remove_suffix(1);
    if (p.find('%') != std::string_view::npos) return;
    trecho_ = std::string(p);
    forma_ = inicio && fim ? Forma::Contem : inicio ? Forma::Termina : fim ? Forma::Comeca : Forma::Igual;
    // A lone "%" would otherwise become Termina with an empty piece; Qualquer skips even that
    // comparison.
    if (padrao_ == "%") forma_ = Forma::Qualquer;
  }
  bool Avalia(const Linha& linha) const override {
    const Valor& v = Celula(linha, campo_);
    if (v.Nulo()) return false;
    // Text cells are matched in place; other types are matched against their text in the field's
    // type, so LIKE works on numbers and dates too.
    if (const std::string* s = v.Texto()) return Casa(*s);
    return Casa(ValorComoTexto(v, tipo_));
  }

 private:
  enum class Forma { Geral, Igual, Comeca, Termina, Contem, Qualquer };
  bool Casa(std::string_view s) const {
    switch (forma_) {
      case Forma::Igual: return s == trecho_;
      case Forma::Comeca: return s.size() >= trecho_.size() && s.compare(0, trecho_.size(), trecho_) == 0;
      case Forma::Termina:
        return s.size() >= trecho_.size() && s.compare(s.size() - trecho_.size(), trecho_.size(), trecho_) == 0;
      case Forma::Contem: return s.find(trecho_) != std::string_view::npos;
      case Forma::Qualquer: return true;
      case Forma::Geral: break;
    }
    // Only Geral reaches here, and it matches against the whole original pattern, not the trimmed
    // piece.
    return CasaLike(std::string(s), padrao_);
  }

  int campo_;
  TipoCampo tipo_;
  std::string padrao_;
  std::string trecho_;
  Forma forma_ = Forma::Geral;
};

class FiltroCompilado : public ExpressaoFiltro {
 public:
  // The indexable equality is the root itself or, for an AND root, its first child that is one; an
  // OR root gives none, since a row could pass without it. Example: "UF = 'MG' AND X > 1" offers
  // UF = 'MG', "A = 1 OR B = 2" offers nothing.
  explicit FiltroCompilado(PNo raiz) : raiz_(std::move(raiz)) {
    igualdade_ = raiz_->Igualdade();
    if (!igualdade_) {
      if (const auto* e = dynamic_cast<const NoE*>(raiz_.get())) {
        for (const PNo& f : e->Filhos()) {
          if ((igualdade_ = f->Igualdade())) break;
        }
      }
    }
  }
  bool Avalia(const Linha& linha) const override { return raiz_->Avalia(linha); }
  std::optional<Igualdade> IgualdadeIndexavel() const override { return igualdade_; }

 private:
  PNo raiz_;
  std::optional<Igualdade> igualdade_;
};

// ---------------------------------------------------------------- tokens

enum class Tk { Fim, Nome, Texto, Numero, Operador, AbreP, FechaP };

struct Token {
  Tk tipo = Tk::Fim;
  std::string texto;      // name, string literal content, number text, operator
  bool colchetes = false; // a name written in [ ]
  size_t pos = 0;         // byte offset in the filter text
};

class ErroSintaxe {
 public:
  explicit ErroSintaxe(std::string m) : motivo(std::move(m)) {}
  std::string motivo;
};

// Positions are reported 1-based: byte offset 0 prints as "posição 1".
std::string Posicao(size_t pos) { return "na posição " + std::to_string(pos + 1); }

// Bytes from 0x80 up count as name characters, so accented UTF-8 field names tokenise as names.
bool InicioNome(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool ParteNome(unsigned char c) { return InicioNome(c) || (c >= '0' && c <= '9'); }
bool Digito(unsigned char c) { return c >= '0' && c <= '9'; }

// The list always ends with one Fim token, whose pos is the text length, so the parser can read
// the current token without bounds checks.
std::vector<Token> Tokeniza(const std::string& s) {
  std::vector<Token> tokens;
  size_t i = 0;
  const size_t n = s.size();
  while (true) {
    while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    Token t;
    t.pos = i;
    if (i >= n) {
      tokens.push_back(std::move(t));
      return tokens;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A doubled quote inside a string stands for one quote: 'D''AGUA' gives D'AGUA.
    if (c == '\'') {
      t.tipo = Tk::Texto;
      ++i;
      while (true) {
        if (i >= n) throw ErroSintaxe("texto sem aspas de fechamento " + Posicao(t.pos));
        if (s[i] == '\'') {
          if (i + 1 < n && s[i + 1] == '\'') {
            t.texto.push_back('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.texto.push_back(s[i++]);
      }
    } else if (c == '[') {
      // A bracketed name takes every byte up to the first ']', spaces included, and is never
      // treated as a keyword.
      t.tipo = Tk::Nome;
      t.colchetes = true;
      size_t f = s.find(']', i + 1);
      if (f == std::string::npos) throw ErroSintaxe("nome de campo sem ']' " + Posicao(t.pos));
      t.texto = s.substr(i + 1, f - i - 1);
      i = f + 1;
    } else if (Digito(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < n &&
                             (Digito(static_cast<unsigned char>(s[i + 1])) ||
                              (c != '.' && s[i + 1] == '.' && i + 2 < n && Digito(static_cast<unsigned char>(s[i + 2])))))) {
      // A number starts with a digit, or with a sign or '.' before a digit, or a sign before
      // ".digit": "-5", "+.5" and ".5" qualify; a lone '-' falls through to the
      // unexpected-character error.
      t.tipo = Tk::Numero;
      if (c == '-' || c == '+') t.texto.push_back(s[i++]);
      bool ponto = false;
      // Only the first '.' is taken, so "1.2.3" yields 1.2 and then .3, which the parser rejects
      // as extra text.
      while (i < n && (Digito(static_cast<unsigned char>(s[i])) || (s[i] == '.' && !ponto))) {
        if (s[i] == '.') ponto = true;
        t.texto.push_back(s[i++]);
      }
      // A digit run glued to a letter, such as "12abc", is refused here rather than split into a
      // number and a name.
      if (i < n && ParteNome(static_cast<unsigned char>(s[i])))
        throw ErroSintaxe("número inválido " + Posicao(t.pos));
    } else if (InicioNome(c)) {
      t.tipo = Tk::Nome;
      while (i < n && ParteNome(static_cast<unsigned char>(s[i]))) t.texto.push_back(s[i++]);
    } else if (c == '(') {
      t.tipo = Tk::AbreP;
      ++i;
    } else if (c == ')') {
      t.tipo = Tk::FechaP;
      ++i;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      t.tipo = Tk::Operador;
      t.texto.push_back(s[i++]);
      // The second character is taken for "<=", ">=", "<>", "!=" and "==", the last of which
      // OperadorDe later rejects; ">" followed by "<" stays two tokens.
      if (i < n && (s[i] == '=' || (c == '<' && s[i] == '>'))) t.texto.push_back(s[i++]);
      if (t.texto == "!") throw ErroSintaxe("caractere inesperado '!' " + Posicao(t.pos));
    } else {
      throw ErroSintaxe("caractere inesperado '" + PrimeirosCaracteres(std::string_view(s).substr(i), 1) + "' " +
                        Posicao(t.pos));
    }
    tokens.push_back(std::move(t));
  }
}

// ---------------------------------------------------------------- parser

struct Operando {
  enum class Tipo { Campo, Literal } tipo = Tipo::Literal;
  int campo = -1;
  Valor literal;
};

class Analisador {
 public:
  Analisador(const std::string& texto, const std::vector<DefCampo>& campos)
      : campos_(campos), tokens_(Tokeniza(texto)) {}

  // Empty or blank text is refused, and so is anything left after a complete expression.
  PNo Analisa() {
    if (Atual().tipo == Tk::Fim) throw ErroSintaxe("expressão vazia");
    PNo raiz = Ou();
    if (Atual().tipo != Tk::Fim) throw ErroSintaxe("texto a mais " + Posicao(Atual().pos));
    return raiz;
  }

 private:
  const Token& Atual() const { return tokens_[i_]; }
  void Avanca() {
    // Never moves past the Fim sentinel, so a lookahead of one token after a non-Fim token stays
    // in range.
    if (tokens_[i_].tipo != Tk::Fim) ++i_;
  }
  bool EhPalavra(const Token& t, std::string_view palavra) const {
    // Keywords match regardless of case and only when unbracketed: [AND] names a field called AND.
    return t.tipo == Tk::Nome && !t.colchetes && IguaisSemCaixa(t.texto, palavra);
  }
  bool Palavra(std::string_view palavra) {
    if (!EhPalavra(Atual(), palavra)) return false;
    Avanca();
    return true;
  }
  bool EhReservada(const Token& t) const {
    for (const char* p : {"AND", "OR", "NOT", "LIKE", "IS", "NULL"})
      if (EhPalavra(t, p)) return true;
    return false;
  }

  PNo Ou() {
    std::vector<PNo> termos;
    termos.push_back(E());
    while (Palavra("OR")) termos.push_back(E());
    // Fixed parts fold: a true term makes the whole OR true, false terms drop out, and if all are
    // false the result is false. Example: "1 = 1 OR X = 2" compiles to true.
    if (termos.size() == 1) return std::move(termos[0]);
    // Constant parts decide or drop out.
    std::vector<PNo> restantes;
    for (PNo& t : termos) {
      bool v;
      if (t->Constante(v)) {
        if (v) return std::make_unique<NoConstante>(true);
        continue;
      }
      restantes.push_back(std::move(t));
    }
    if (restantes.empty()) return std::make_unique<NoConstante>(false);
    if (restantes.size() == 1) return std::move(restantes[0]);
    return std::make_unique<NoOu>(std::move(restantes));
  }

  PNo E() {
    std::vector<PNo> fatores;
    auto acrescenta = [&fatores](PNo no) {
      // (a AND b) AND c is one chain, so that an equality inside the parentheses is still seen.
      if (auto* e = dynamic_cast<NoE*>(no.get())) {
        for (PNo& f : e->Solta()) fatores.push_back(std::move(f));
      } else {
        fatores.push_back(std::move(no));
      }
    };
    acrescenta(Nao());
    while (Palavra("AND")) acrescenta(Nao());
    // The mirror of OR folding: one false factor makes the whole AND false and true factors drop
    // out.
    if (fatores.size() == 1) return std::move(fatores[0]);
    std::vector<PNo> restantes;
    for (PNo& f : fatores) {
      bool v;
      if (f->Constante(v)) {
        if (!v) return std::make_unique<NoConstante>(false);
        continue;
      }
      restantes.push_back(std::move(f));
    }
    if (restantes.empty()) return std::make_unique<NoConstante>(true);
    if (restantes.size() == 1) return std::move(restantes[0]);
    return std::make_unique<NoE>(std::move(restantes));
  }

  // Parentheses and NOT nest by recursion: a depth no filter of the program comes near is
  // refused, so that no text can exhaust the stack.
  static constexpr int kProfundidadeMaxima = 100;

  PNo Nao() {
    // Every parenthesis and NOT passes through here once, so the counter measures both together:
    // "NOT (NOT X IS NULL)" reaches three.
    if (++profundidade_ > kProfundidadeMaxima)
      throw ErroSintaxe("parênteses ou NOT aninhados demais " + Posicao(Atual().pos));
    PNo no = Palavra("NOT") ? Negacao(Nao()) : Predicado();
    --profundidade_;
    return no;
  }

  static PNo Negacao(PNo no) {
    bool v;
    // Negating a fixed result folds to the opposite constant instead of adding a node.
    if (no->Constante(v)) return std::make_unique<NoConstante>(!v);
    return std::make_unique<NoNao>(std::move(no));
  }

  PNo Predicado() {
    // A parenthesised expression restarts at OR level and must close with ')'.
    if (Atual().tipo == Tk::AbreP) {
      Avanca();
      PNo dentro = Ou();
      if (Atual().tipo != Tk::FechaP) throw ErroSintaxe("esperado ')' " + Posicao(Atual().pos));
      Avanca();
      return dentro;
    }
    Operando esq = LeOperando();
    const Token& t = Atual();
    if (t.tipo == Tk::Operador) {
      Op op = OperadorDe(t);
      Avanca();
      Operando dir = LeOperando();
      return Comparacao(esq, op, dir);
    }
    if (Palavra("IS")) {
      const bool nao = Palavra("NOT");
      if (!Palavra("NULL")) throw ErroSintaxe("esperado NULL " + Posicao(Atual().pos));
      // IS NULL on a literal is decided now: "NULL IS NULL" is true, "5 IS NULL" false.
      PNo no = esq.tipo == Operando::Tipo::Campo ? PNo(std::make_unique<NoNulo>(esq.campo))
                                                  : PNo(std::make_unique<NoConstante>(esq.literal.Nulo()));
      return nao ? Negacao(std::move(no)) : std::move(no);
    }
    bool nao = false;
    // NOT before LIKE needs one token of lookahead; the next token exists because the current one
    // is not Fim.
    if (EhPalavra(t, "NOT") && EhPalavra(tokens_[i_ + 1], "LIKE")) {
      nao = true;
      Avanca();
    }
    if (Palavra("LIKE")) {
      const size_t pos = Atual().pos;
      Operando padrao = LeOperando();
      if (padrao.tipo != Operando::Tipo::Literal) throw ErroSintaxe("esperado um texto após LIKE " + Posicao(pos));
      PNo no;
      // LIKE NULL matches nothing, so NOT LIKE NULL matches every row.
      if (padrao.literal.Nulo()) {
        no = std::make_unique<NoConstante>(false);
      } else {
        // The pattern is always taken as text, so a number literal after LIKE is matched by its
        // written form.
        std::string p = ValorComoTexto(padrao.literal, TipoCampo::String);
        if (esq.tipo == Operando::Tipo::Campo)
          no = std::make_unique<NoLike>(esq.campo, campos_[static_cast<size_t>(esq.campo)].tipo, std::move(p));
        else
          no = std::make_unique<NoConstante>(!esq.literal.Nulo() &&
                                             CasaLike(ValorComoTexto(esq.literal, TipoCampo::String), p));
      }
      return nao ? Negacao(std::move(no)) : std::move(no);
    }
    throw ErroSintaxe("esperado um operador " + Posicao(t.pos));
  }

  static Op OperadorDe(const Token& t) {
    const std::string& s = t.texto;
    if (s == "=") return Op::Igual;
    // "==" is not in this list and ends in the unknown-operator error.
    if (s == "<>" || s == "!=") return Op::Diferente;
    if (s == "<") return Op::Menor;
    if (s == ">") return Op::Maior;
    if (s == "<=") return Op::MenorIgual;
    if (s == ">=") return Op::MaiorIgual;
    throw ErroSintaxe("operador desconhecido '" + s + "' " + Posicao(t.pos));
  }

  Operando LeOperando() {
    const Token& t = Atual();
    Operando o;
    o.tipo = Operando::Tipo::Literal;
    switch (t.tipo) {
      case Tk::Texto:
        o.literal = Valor(t.texto);
        break;
      case Tk::Numero:
        o.literal = Numero(t);
        break;
      case Tk::Nome: {
        // The NULL keyword leaves the literal at its default, a NULL Valor.
        if (EhPalavra(t, "NULL")) break;
        if (!t.colchetes && EhReservada(t)) throw ErroSintaxe("esperado um campo ou valor " + Posicao(t.pos));
        // The field lookup comes before TRUE and FALSE, so a field with either name is read as the
        // field.
        int i = IndiceCampo(campos_, t.texto);
        if (i < 0) {
          if (EhPalavra(t, "TRUE") || EhPalavra(t, "FALSE")) {
            o.literal = Valor(EhPalavra(t, "TRUE"));
            break;
          }
          throw ErroSintaxe("campo desconhecido: " + t.texto);
        }
        o.tipo = Operando::Tipo::Campo;
        o.campo = i;
        break;
      }
      default:
        throw ErroSintaxe("esperado um campo ou valor " + Posicao(t.pos));
    }
    Avanca();
    return o;
  }

  static Valor Numero(const Token& t) {
    std::string_view s = t.texto;
    // The '+' is dropped because from_chars accepts no leading plus sign.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.find('.') == std::string_view::npos) {
      int64_t i;
      auto r = std::from_chars(s.data(), s.data() + s.size(), i);
      // A whole number that overflows int64, such as "99999999999999999999", falls through and is
      // read as a double.
      if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return Valor(i);
    }
    double d;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) throw ErroSintaxe("número inválido " + Posicao(t.pos));
    return Valor(d);
  }

  // The literal in the type of the field it is compared with. A number that is not whole
  // stays a number against an Integer field (no row equals 4.5).
  Valor Converte(const Valor& literal, const DefCampo& campo) const {
    // Example against an Integer field: '4' gives 4, '4,5' or 4.5 stay the real 4.5 so no row
    // matches, 5.0 gives 5, and 'abc' reports that the text is not a valid integer.
    try {
      if (campo.tipo == TipoCampo::Integer) {
        Valor numero = literal;
        if (literal.EhTexto()) {
          try {
            return ConverteParaTipo(literal, TipoCampo::Integer);
          } catch (const ErroConversao&) {
            double d;
            // "4,5" or "4.5": a number, just not a whole one; anything else keeps the
            // Integer field's message.
            try {
              d = ValorComoReal(literal);
            } catch (const ErroConversao&) {
              throw ErroSintaxe("campo " + campo.nome + ": '" + *literal.Texto() + "' não é um valor inteiro válido");
            }
            numero = Valor(d);
          }
        }
        if (numero.EhReal()) {
          const double d = numero.Real();
          // The bounds are -2^63 inclusive and 2^63 exclusive, exactly the doubles that fit int64,
          // so the cast is defined.
          if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return Valor(static_cast<int64_t>(d));
          return numero;
        }
      }
      return ConverteParaTipo(literal, campo.tipo);
    } catch (const ErroConversao& e) {
      throw ErroSintaxe("campo " + campo.nome + ": " + e.what());
    }
  }

  // Groups types into kinds: text, numbers, dates and times, booleans; fields of one kind compare
  // directly, others go through per-row conversion.
  static int Classe(TipoCampo t) {
    switch (t) {
      case TipoCampo::String:
      case TipoCampo::Memo: return 0;
      case TipoCampo::Integer:
      case TipoCampo::Float: return 1;
      case TipoCampo::Date:
      case TipoCampo::Time:
      case TipoCampo::DateTime: return 2;
      case TipoCampo::Boolean: return 3;
    }
    return 4;
  }

  PNo Comparacao(const Operando& esq, Op op, const Operando& dir) {
    using T = Operando::Tipo;
    if (esq.tipo == T::Campo && dir.tipo == T::Campo) {
      const DefCampo& a = campos_[static_cast<size_t>(esq.campo)];
      const DefCampo& b = campos_[static_cast<size_t>(dir.campo)];
      if (Classe(a.tipo) == Classe(b.tipo)) return std::make_unique<NoCampoCampo>(esq.campo, op, dir.campo);
      return std::make_unique<NoCampoCampoConvertido>(esq.campo, op, dir.campo, a.tipo);
    }
    if (esq.tipo == T::Literal && dir.tipo == T::Literal) {
      // Any NULL literal makes the comparison false, so "NULL = NULL" is false while "NULL IS
      // NULL" is true.
      if (esq.literal.Nulo() || dir.literal.Nulo()) return std::make_unique<NoConstante>(false);
      return std::make_unique<NoConstante>(Aplica(op, ComparaValores(esq.literal, dir.literal)));
    }
    const Operando& campo = esq.tipo == T::Campo ? esq : dir;
    const Operando& literal = esq.tipo == T::Campo ? dir : esq;
    // Mirroring the operator lets the node keep the field on the left: "10 < VALOR" compiles as
    // VALOR > 10.
    if (esq.tipo != T::Campo) op = Espelha(op);
    // A NULL literal against a field folds to false before any conversion is tried.
    if (literal.literal.Nulo()) return std::make_unique<NoConstante>(false);
    Valor v = Converte(literal.literal, campos_[static_cast<size_t>(campo.campo)]);
    return std::make_unique<NoCampoLiteral>(campo.campo, op, std::move(v));
  }

  const std::vector<DefCampo>& campos_;
  std::vector<Token> tokens_;
  size_t i_ = 0;
  int profundidade_ = 0;
};

inline size_t TamanhoCaractere(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The byte length of the UTF-8 character from its lead byte, clipped at the text end; a stray
  // continuation byte counts as one, so '_' consumes one character, not one byte.
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  return i + n <= s.size() ? n : s.size() - i;
}

}  // namespace

std::unique_ptr<ExpressaoFiltro> ExpressaoFiltro::Compila(const std::string& texto,
                                                         const std::vector<DefCampo>& campos) {
  try {
    Analisador a(texto, campos);
    return std::make_unique<FiltroCompilado>(a.Analisa());
  } catch (const ErroSintaxe& e) {
    // The whole filter text and the reason reach the caller as one message; no partly built tree
    // survives.
    throw ErroFiltro("Filtro inválido: \"" + texto + "\" (" + e.motivo + ")");
  }
}

bool CasaLike(const std::string& texto, const std::string& padrao) {
  size_t t = 0, p = 0;
  // Matching is byte-wise and case-sensitive. On a mismatch the last '%' absorbs one more
  // character and matching resumes after it. Example: "ABC" against "A%C" fails at 'B', retries
  // with '%' covering "B", then matches 'C'.
  size_t volta_p = std::string::npos, volta_t = 0;  // where the last % resumes
  while (t < texto.size()) {
    if (p < padrao.size()) {
      const char c = padrao[p];
      if (c == '%') {
        volta_p = ++p;
        volta_t = t;
        continue;
      }
      if (c == '_') {
        t += TamanhoCaractere(texto, t);
        ++p;
        continue;
      }
      // Once the pattern is used up while text remains, this falls through to the backtrack, or
      // fails when no '%' was seen.
      if (c == texto[t]) {
        ++t;
        ++p;
        continue;
      }
    }
    if (volta_p == std::string::npos) return false;
    volta_t += TamanhoCaractere(texto, volta_t);
    t = volta_t;
    p = volta_p;
  }
  while (p < padrao.size() && padrao[p] == '%') ++p;
  return p == padrao.size();
}

}  // namespace gerador
