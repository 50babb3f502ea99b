/*
 * Finds, reads and writes the suite's settings file and turns its keys into folder paths. Arquivo
 * uses the path set with DefineArquivo, held under a mutex; otherwise Escolhe returns the first
 * existing file among Candidatos. Le loads the file again on each call and turns Windows-1252
 * values into UTF-8. Grava merges values into the file, writes the result to a ".novo" file beside
 * it, then renames that file over the old one. Diretorio reads several keys through Le and builds
 * folder paths from them.
 */
#include "data/configuracao.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "data/texto.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace gerador {
namespace {

// Guards only g_arquivo. Arquivo releases it before searching the candidates, so the file-system
// checks run without the lock held.
std::mutex g_trava;
std::string g_arquivo;  // empty: beside the program

}  // namespace

std::string PastaDoPrograma() {
#ifdef _WIN32
  char buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // The string is built from the count the call returns, so it does not depend on a terminator in
  // buf.
  std::filesystem::path p(std::string(buf, n));
#else
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, a name inside the current directory stands in, so
  // parent_path yields the current directory.
  if (ec) p = std::filesystem::current_path() / "gerador-csv";
#endif
  std::string pasta = p.parent_path().string();
  // Adds a final separator so callers can append a file name directly, as in "/opt/g" becoming
  // "/opt/g/"; an empty parent gives just the separator.
  if (pasta.empty() || pasta.back() != SeparadorLocal()) pasta.push_back(SeparadorLocal());
  return pasta;
}

char SeparadorLocal() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

namespace {

// The folder named by an environment variable, with a final separator; "" when the variable
// is unset or not an absolute path.
std::string PastaDoAmbiente(const char* variavel, const char* resto) {
  const char* v = std::getenv(variavel);
  if (!v || !*v) return {};
  std::filesystem::path p(v);
  if (!p.is_absolute()) return {};
  p /= resto;
  // Example: HOME "/home/ana" with ".config/gerador-csv" gives "/home/ana/.config/gerador-csv/"
  // once the separator is added.
  std::string pasta = p.lexically_normal().string();
  if (pasta.back() != SeparadorLocal()) pasta.push_back(SeparadorLocal());
  return pasta;
}

}  // namespace

std::vector<std::string> Configuracao::Candidatos() {
  // The program's folder is always present and always first, so a file beside the executable wins
  // over the user's and the machine's.
  std::vector<std::string> c{PastaDoPrograma() + "tavo.ini"};
#ifdef _WIN32
  const std::string usuario = PastaDoAmbiente("APPDATA", "gerador-csv");
  const std::string sistema = PastaDoAmbiente("PROGRAMDATA", "gerador-csv");
#else
  std::string usuario = PastaDoAmbiente("XDG_CONFIG_HOME", "gerador-csv");
  // ~/.config is tried only when XDG_CONFIG_HOME is unset, empty or not absolute.
  if (usuario.empty()) usuario = PastaDoAmbiente("HOME", ".config/gerador-csv");
  const std::string sistema = "/etc/gerador-csv/";
#endif
  if (!usuario.empty()) c.push_back(usuario + "tavo.ini");
  // On Linux the machine's path is always added last; ArquivoParaGravar depends on it being
  // candidates.back().
  if (!sistema.empty()) c.push_back(sistema + "tavo.ini");
  return c;
}

std::string Configuracao::Escolhe(const std::vector<std::string>& candidatos) {
  for (const auto& c : candidatos) {
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  // With no file found, the program-folder candidate is returned, so Le later fails to load it and
  // returns its defaults.
  return candidatos.empty() ? std::string() : candidatos.front();
}

std::string Configuracao::Arquivo() {
  {
    std::lock_guard<std::mutex> l(g_trava);
    // A named file wins even when it does not exist.
    if (!g_arquivo.empty()) return g_arquivo;
  }
  return Escolhe(Candidatos());
}

void Configuracao::DefineArquivo(const std::string& caminho) {
  std::lock_guard<std::mutex> l(g_trava);
  g_arquivo = caminho;
}

bool Configuracao::Existe() {
  std::error_code ec;
  return std::filesystem::is_regular_file(Arquivo(), ec);
}

bool Configuracao::Nomeado() {
  std::lock_guard<std::mutex> l(g_trava);
  return !g_arquivo.empty();
}

std::string Configuracao::ArquivoParaGravar() {
  const auto candidatos = Candidatos();
  // The user's path is taken only when there are three candidates (program, user, machine); with
  // two, index 1 may be the machine's, so it stays "".
  const std::string usuario = candidatos.size() > 2 ? candidatos[1] : std::string();
  if (!Existe() && !Nomeado()) return usuario;
  const std::string emUso = Arquivo();
  const std::string sistema = candidatos.back();
  // Strips the trailing "tavo.ini" to get the machine's folder, e.g. "/etc/gerador-csv/".
  const std::string pastaSistema = sistema.substr(0, sistema.size() - std::string("tavo.ini").size());
  // rfind with position 0 acts as a starts-with test; a file under the machine's folder sends the
  // write to the user's file.
  if (emUso.rfind(pastaSistema, 0) == 0) return usuario;
  return emUso;
}

void Configuracao::Grava(const std::string& arquivo, const std::vector<std::pair<std::string, std::string>>& valores) {
  namespace fs = std::filesystem;
  // An empty path is what ArquivoParaGravar returns when the user has no configuration folder.
  if (arquivo.empty()) throw std::runtime_error("nenhuma pasta de configuração do usuário (HOME não definida)");
  CSimpleIniA ini;
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  std::error_code ec;
  // Only an existing file is loaded; a missing one starts empty, so Grava can create it.
  if (fs::exists(arquivo, ec) && ini.LoadFile(arquivo.c_str()) < 0)
    throw std::runtime_error("não foi possível ler " + arquivo);
  // The section as it is spelled in the file, when it has one.
  std::string secao = "TAVO";
  CSimpleIniA::TNamesDepend secoes;
  ini.GetAllSections(secoes);
  for (const auto& e : secoes)
    if (IguaisSemCaixa(e.pItem, "TAVO")) secao = e.pItem;
  for (const auto& [chave, valor] : valores) {
    // Values are stored in Windows-1252, the encoding Le converts back from.
    const std::string bruto = Utf8ParaCp1252(valor);
    ini.SetValue(secao.c_str(), chave.c_str(), bruto.c_str());
  }
  std::string texto;
  // Building the text in memory first means a failure here leaves nothing touched on disk.
  if (ini.Save(texto) < 0) throw std::runtime_error("não foi possível montar o arquivo");
  const fs::path destino(arquivo);
  if (destino.has_parent_path()) fs::create_directories(destino.parent_path(), ec);
  if (ec) throw std::runtime_error("não foi possível criar a pasta " + destino.parent_path().string() + ": " + ec.message());
  // The temporary file sits beside the target, so the old file stays intact until the rename.
  const std::string temporario = arquivo + ".novo";
  {
    std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
    f << texto;
    // The stream is flushed and checked before the rename, so a partial write never replaces the
    // old file.
    f.flush();
    if (!f) {
      fs::remove(temporario, ec);
      throw std::runtime_error("não foi possível gravar " + temporario);
    }
  }
  fs::rename(temporario, destino, ec);
  if (ec) {
    std::error_code ignora;
    // Errors from this cleanup are ignored so the rename's own error is the one reported.
    fs::remove(temporario, ignora);
    throw std::runtime_error("não foi possível gravar " + arquivo + ": " + ec.message());
  }
}

namespace {

// Text that is valid UTF-8 and not plain ASCII: written by an editor of this system, not by
// the suite in Windows-1252 (whose accented letters never form valid UTF-8 sequences of
// their own, as "é" alone or "Ã©").
bool Utf8NaoAscii(std::string_view s) {
  bool naoAscii = false;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // n counts the continuation bytes the lead byte announces; a stray continuation byte or a byte
    // from 0xF8 up yields 4, which is rejected.
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    // Rejects invalid lead bytes, the overlong leads 0xC0 and 0xC1, and a sequence cut short by
    // the end of the text. Example: the UTF-8 pair C3 A9 passes, while the single byte E9
    // announces two continuation bytes that are not there.
    if (n == 4 || (n == 1 && c < 0xC2) || (n > 0 && i + n >= s.size())) return false;
    if (n) naoAscii = true;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  // All-ASCII text returns false, so Le hands it to Cp1252ParaUtf8.
  return naoAscii;
}

}  // namespace

std::string Configuracao::Le(const std::string& chave, const std::string& padrao) {
  // Keys and section without regard to case. The suite writes the file in the system's
  // code page (Windows-1252); a file written in UTF-8 on this system is taken as it is.
  CSimpleIniA ini;  // section and key names without regard to case
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  // A missing or unreadable file gives padrao.
  if (ini.LoadFile(Arquivo().c_str()) < 0) return padrao;
  // The nullptr default tells a missing key from an empty value; a key present with an empty value
  // does not fall back to padrao.
  const char* v = ini.GetValue("TAVO", chave.c_str(), nullptr);
  if (!v) return padrao;
  if (Utf8NaoAscii(v)) return v;
  return Cp1252ParaUtf8(v);
}

namespace {

// The root of the table-definition folder: everything before "TAVO_8" followed by
// "TAVO_8" when the text holds it, else the whole text.
std::string CortaRaiz(const std::string& texto) {
  std::string maiusc = MaiusculasAscii(texto);
  // The search runs on an uppercased copy, so "tavo_8" is found too; the result keeps the original
  // text before it and appends "TAVO_8".
  size_t p = maiusc.find("TAVO_8");
  if (p == std::string::npos) return texto;
  return texto.substr(0, p) + "TAVO_8";
}

bool TerminaComSeparador(const std::string& s) {
  return !s.empty() && (s.back() == SeparadorLocal() || s.back() == '/' || s.back() == '\\');
}

}  // namespace

std::string Diretorio(const std::string& codigo) {
  const std::string ano = Configuracao::Le("Ano");
  const std::string servidor = Configuracao::Le("Servidor");
  const std::string soServidor = Configuracao::Le("SO_Servidor", "WINDOWS");
  const std::string base = Configuracao::Le("Caminho_Base_Dados");
  const std::string dirServidor = Configuracao::Le("Diretorio_Servidor");
  std::string dirTabdef = Configuracao::Le("Diretorio_Servidor_TABDEF");
  // A blank table-definition folder falls back to the server's data folder.
  if (Trim(dirTabdef).empty()) dirTabdef = dirServidor;
  const char sepServidor = soServidor == "LINUX" ? '/' : '\\';
  const std::string sep(1, SeparadorLocal());
  // An empty Servidor key means the data is on this machine.
  const bool local = servidor.empty();
  const std::string cod = MaiusculasAscii(codigo);

  auto tabdef = [&](const std::string& texto) {
    std::string raiz = CortaRaiz(texto);
    if (!TerminaComSeparador(raiz)) raiz += sep;
    return raiz + "TABDEF" + sep;
  };

  if (cod == "B") {
    if (local) return base + "ARQ" + ano + sep;
    // Nothing is inserted between base and "ARQ", so base must already end with a separator; the
    // server's own separator ends the path.
    return servidor + ":" + base + "ARQ" + ano + std::string(1, sepServidor);
  }
  if (cod == "D") {
    if (local) return base + "ARQ" + ano + sep;
    // The remote data folder takes the local separator, unlike the "B" path.
    return dirServidor + "ARQ" + ano + sep;
  }
  // Example on Windows: base "D:\Sist\tavo_8\bin" gives "D:\Sist\TAVO_8\TABDEF\".
  if (cod == "TD") return tabdef(local ? base : dirTabdef);
  return {};
}

std::string CaminhoBanco() { return Diretorio("B") + "TAVO" + Configuracao::Le("Ano") + ".FDB"; }

std::string BibliotecaCliente() {
  std::string dll = Trim(Configuracao::Le("DLL"));
  if (!dll.empty()) return dll;
#ifdef _WIN32
  return "fbclient.dll";
#else
  return "libfbclient.so.2";
#endif
}

}  // namespace gerador
