#pragma once
// A runner for the engine that records what a window would show.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "generation/gera_txt.h"

namespace gerador::teste {

struct MensagemGravada {
  std::string texto, titulo;
  Icone icone;
};

struct LinhaGravada {
  std::string arquivo, descricao;
  bool fechada = false;
  StatusArquivo status;
  int progressoFeito = 0, progressoTotal = 0;
};

class Gravador : public InterfaceExecucao {
 public:
  std::vector<MensagemGravada> mensagens;
  std::vector<LinhaGravada> linhas;  // emptied by ListaLimpa, as the window's list
  std::vector<Controle> focos;
  std::vector<std::string> titulos;
  int geralFeito = 0, geralTotal = 0;
  int eventos = 0;
  bool executando = false;
  // Called on every ProcessaEventos (e.g. to press Cancelar mid-run).
  std::function<void()> aoProcessar;
  Resposta resposta = Resposta::Sim;

  int ArquivoAberto(const std::string& a, const std::string& d) override {
    linhas.push_back({a, d});
    return static_cast<int>(linhas.size()) - 1 + base_;
  }
  void ArquivoFechado(int linha, const StatusArquivo& s) override {
    int i = linha - base_;
    if (i >= 0 && i < static_cast<int>(linhas.size())) {
      linhas[i].fechada = true;
      linhas[i].status = s;
    }
  }
  void ListaLimpa() override {
    base_ += static_cast<int>(linhas.size()) + 1000;
    linhas.clear();
  }
  void ProgressoArquivo(int linha, int feito, int total) override {
    int i = linha - base_;
    if (i >= 0 && i < static_cast<int>(linhas.size())) {
      linhas[i].progressoFeito = feito;
      linhas[i].progressoTotal = total;
    }
  }
  void ProgressoGeral(int feito, int total) override {
    geralFeito = feito;
    geralTotal = total;
  }
  Resposta Mensagem(const std::string& texto, const std::string& titulo, Icone icone, Botoes b) override {
    mensagens.push_back({texto, titulo, icone});
    return b == Botoes::SimNao ? resposta : Resposta::Ok;
  }
  void ProcessaEventos() override {
    ++eventos;
    if (aoProcessar) aoProcessar();
  }
  void Titulo(const std::string& t) override { titulos.push_back(t); }
  void CursorOcupado(bool) override {}
  void Foco(Controle c) override { focos.push_back(c); }
  void Executando(bool e) override { executando = e; }

  const LinhaGravada* Linha(const std::string& arquivo) const {
    for (const auto& l : linhas)
      if (l.arquivo == arquivo) return &l;
    return nullptr;
  }

 private:
  int base_ = 0;
};

// The error log of the last run as (ARQUIVO, LINHA, DESCRICAO, RESOLVER) rows.
struct EntradaLog {
  std::string arquivo;
  int linha;
  std::string descricao, resolver;
  bool operator==(const EntradaLog& o) const {
    return arquivo == o.arquivo && linha == o.linha && descricao == o.descricao && resolver == o.resolver;
  }
  // How a failing comparison shows it.
  friend std::ostream& operator<<(std::ostream& os, const EntradaLog& e) {
    return os << "{" << e.arquivo << ", " << e.linha << ", \"" << e.descricao << "\", \"" << e.resolver << "\"}";
  }
};
std::vector<EntradaLog> EntradasLog(TDM& dm);

// Windows-1252 bytes of a UTF-8 text (for comparing file contents).
std::string Cp(const std::string& utf8);

}  // namespace gerador::teste
