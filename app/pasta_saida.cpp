/*
 * Decides whether the output folder of a generation is ready. A blank path or an existing folder
 * passes at once, an existing path that is not a folder is refused, and a missing folder is either
 * refused as missing or created with its parents. The window's check asks the user first and then
 * calls the preparation a second time with creation allowed.
 */
#include "app/pasta_saida.h"

#include <filesystem>
#include <system_error>

#include "data/texto.h"
#include "generation/zipar.h"
#include "ui/mensagens.h"

namespace gerador {

PreparoPasta PreparaPastaSaida(const std::string& pasta, bool criar) {
  namespace fs = std::filesystem;
  PreparoPasta r;
  if (Trim(pasta).empty()) return r;
  std::error_code ec;
  const fs::file_status st = fs::status(pasta, ec);
  if (fs::is_directory(st)) return r;
  r.pronta = false;
  // Something exists here but is not a folder, so `falta` stays false and the window only warns.
  if (fs::exists(st)) {
    r.mensagem = "O local onde serão gravados os arquivos não é uma pasta: " + pasta;
    return r;
  }
  if (!criar) {
    r.falta = true;
    r.mensagem = "A pasta " + pasta + " não existe.";
    return r;
  }
  fs::create_directories(pasta, ec);
  // The folder is checked again after the create call, so the path must really be a folder even
  // when no error code was set. The reason is added only when there is an error code.
  if (ec || !fs::is_directory(pasta)) {
    r.mensagem = "Não foi possível criar a pasta " + pasta + (ec ? ": " + MotivoGravacao(ec.value()) : std::string());
    return r;
  }
  r.pronta = r.criada = true;
  r.mensagem = "Pasta criada: " + pasta;
  return r;
}

bool PastaSaidaNaJanela(QWidget* pai, const std::string& pasta) {
  PreparoPasta p = PreparaPastaSaida(pasta, false);
  if (p.pronta) return true;
  if (!p.falta) {
    MostraMensagem(pai, p.mensagem, "Atenção", Icone::Aviso);
    return false;
  }
  if (MostraMensagem(pai, p.mensagem + "\rDeseja criá-la?", "Atenção", Icone::Pergunta, Botoes::SimNao) !=
      Resposta::Sim)
    return false;
  p = PreparaPastaSaida(pasta, true);
  if (!p.pronta) MostraMensagem(pai, p.mensagem, "Erro", Icone::Erro);
  return p.pronta;
}

}  // namespace gerador
