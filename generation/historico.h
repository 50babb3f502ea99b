#pragma once
// The history of an output folder: what every run that ended there wrote (completed, with
// findings, not packed, cancelled, failed), and which archives were sent to the court. One
// file, historico/historico.jsonl, a JSON object a line, beside a copy of every archive a
// run put in place (historico/<name>.<first 16 digits of its SHA-256>.ZIP, never
// overwritten), so that a later run of the same name never destroys the one that was sent.
//
// A line is appended under the folder's lock with one write(2) of the whole line to a file
// opened with O_APPEND, then synced: a run killed at any moment leaves whole lines, at most a
// last one cut short, which readers skip (and the next line starts on a line of its own).
#include <string>
#include <string_view>

namespace gerador {

class GeraTxt;
enum class ResultadoExecucao;

inline constexpr char kPastaHistorico[] = "historico";
inline constexpr char kArquivoHistorico[] = "historico.jsonl";

// "<pasta>/historico/historico.jsonl" (`pasta` with or without a final separator).
std::string CaminhoHistorico(const std::string& pasta);

// Appends `objeto` (one JSON object, without line breaks) as a line of the folder's history,
// making historico/ when needed. The caller holds the folder's lock. Throws
// std::runtime_error with the reason when it cannot.
void AcrescentaHistorico(const std::string& pasta, std::string_view objeto);

// Keeps a copy of `arquivo`, whose SHA-256 is `sha256`, in the folder's historico/ unless one
// of that name is there already; returns its path relative to the folder
// ("historico/AM_01338_02_03_2012.1f2e....ZIP"); a copy a killed writer left half made is
// removed. The caller holds the folder's lock. Throws std::runtime_error.
std::string GuardaCopia(const std::string& pasta, const std::string& arquivo, const std::string& sha256);

// The history's record of the run `g` just ended with `r` (one JSON object): when, user and
// computer, municipality, entity, kind, month, LRF, outcome and exit status, the archive's
// name, size, SHA-256 and copy, its files with their lines, the log's records and the
// check's findings.
std::string RegistroDaExecucao(GeraTxt& g, ResultadoExecucao r, const std::string& copia);

// The end of every run that got past its checks, under the folder's lock: the archive it put
// in place copied into historico/ and the run's record appended. Never throws: the history
// failing does not change the run's outcome; returns the reason ("" when recorded).
std::string RegistraExecucao(GeraTxt& g, ResultadoExecucao r) noexcept;

// "Enviado ao Tribunal": the archive `arquivo` (in its output folder) marked as sent, with the
// court's receipt number `recibo` (may be empty). Takes the folder's lock, waiting up to
// `espera` seconds for a run that holds it; copies the archive into historico/ when no copy
// is there. Returns the reason it could not ("" when recorded).
std::string MarcaEnviado(const std::string& arquivo, const std::string& recibo, int espera = 60);

// `s` (UTF-8) as a JSON string, quotes included.
std::string TextoJson(std::string_view s);

// The user and the computer of this process, as the history names them.
std::string UsuarioAtual();
std::string ComputadorAtual();

}  // namespace gerador
