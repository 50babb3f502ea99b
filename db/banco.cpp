/*
 * Creates a database file from the schema compiled into the program plus an optional extra script.
 * It also writes the local-mode ini that points at the database folder.
 */
#include "db/banco.h"

#include <filesystem>
#include <fstream>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"

namespace gerador {

extern const char* const kEsquemaSql;  // generated from db/schema.sql

const std::string& EsquemaSql() {
  static const std::string texto(kEsquemaSql);
  return texto;
}

ParametrosConexao ParametrosLocais(const std::string& banco) { return ParametrosDoBanco(banco); }

void CriaBancoDoEsquema(const std::string& caminho, const std::string& sqlExtra) {
  Conexao c;
  c.CriaBanco(ParametrosLocais(caminho));
  c.ExecutaScript(EsquemaSql());
  if (!sqlExtra.empty()) c.ExecutaScript(sqlExtra);
  c.Fecha();
}

void EscreveTavoIni(const std::string& arquivo, const std::string& ano, const std::string& baseDados) {
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  f << "[TAVO]\r\n"
    << "Ano=" << ano << "\r\n"
    << "Servidor=\r\n"
    << "Caminho_Base_Dados=" << Utf8ParaCp1252(baseDados) << "\r\n"
    << "DLL=\r\n";
  // The stream is checked once, after every write, so a failed open or write raises one error
  // naming the file.
  if (!f) throw std::runtime_error("Não foi possível gravar " + arquivo);
}

}  // namespace gerador
