// Packing of a run's CSV files into one ZIP archive: real files, real archives.
#include "generation/zipar.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <stdlib.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gerador {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the CRLF endings survive and a file's bytes can be compared exactly
// with what an archive entry holds.
std::string LeArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bytes of one entry, read back with libzip.
std::string LeEntrada(const std::string& arquivo, const std::string& nome) {
  int erro = 0;
  zip_t* zip = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
  // Returns a marker text instead of failing, so an EXPECT_EQ on the result prints what went wrong
  // next to the expected bytes.
  if (zip == nullptr) return "<archive not readable>";
  std::string bytes;
  // With flags 0 the lookup matches the entry name exactly, case included.
  if (zip_file_t* f = zip_fopen(zip, nome.c_str(), 0)) {
    char buf[4096];
    // Reads in 4096-byte pieces until zip_fread returns 0 at the end or -1 on error, keeping
    // whatever bytes were read.
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
    zip_fclose(f);
  } else {
    bytes = "<no entry " + nome + ">";
  }
  // zip_discard closes the archive without writing anything back, as fits a read-only open.
  zip_discard(zip);
  return bytes;
}

// Keeps the order LeEntradasZip reports, so comparing with a vector also checks the order of the
// entries.
std::vector<std::string> Nomes(const std::vector<EntradaZip>& entradas) {
  std::vector<std::string> r;
  for (const auto& e : entradas) r.push_back(e.nome);
  return r;
}

// The shell's `command -v` exits with 0 only when unzip is found on the PATH.
bool TemUnzip() { return std::system("command -v unzip >/dev/null 2>&1") == 0; }

// `unzip -t` accepts the archive (true when unzip is not installed).
bool UnzipAceita(const std::string& arquivo) {
  if (!TemUnzip()) return true;
  // `-t` makes unzip test every entry, and `-qq` silences it; only exit status 0 counts as
  // accepted.
  return std::system(("unzip -tqq '" + arquivo + "' >/dev/null 2>&1").c_str()) == 0;
}

// Each test gets a fresh temporary folder, made in SetUp and removed with everything in it in
// TearDown.
class ZiparPasta : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "zipar_XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed; a null
    // result stops SetUp through ASSERT.
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    dir_ = modelo;
    // Ends in "/" because Zipar takes the folder as plain text and appends names to it directly.
    pasta_ = dir_.string() + "/";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps TearDown from throwing when removal fails.
    fs::remove_all(dir_, ec);
  }

  fs::path Escreve(const std::string& relativo, const std::string& conteudo) {
    const fs::path p = dir_ / relativo;
    // Creating the parent folders first lets a test write nested paths such as "a/deep/A0.Csv" in
    // one call.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << conteudo;
    return p;
  }

  // Every path under the folder with its content (folders as "<dir>").
  std::map<std::string, std::string> Retrato() const {
    std::map<std::string, std::string> r;
    // Keys are paths relative to the folder and the map is sorted, so two snapshots are equal only
    // when they hold the same paths with the same contents.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      r[fs::relative(e.path(), dir_).string()] = e.is_directory() ? "<dir>" : LeArquivo(e.path());
    return r;
  }

  fs::path dir_;
  std::string pasta_;
};

TEST_F(ZiparPasta, PacksTheFolderAndEverySubfolderFlatAndCompressed) {
  // 2000 identical characters plus ";1;2\r\n" make 2006 bytes that deflate must shrink below their
  // own size.
  const std::string linhas = std::string(2000, 'x') + ";1;2\r\n";
  Escreve("ZZ.csv", "zz\r\n");
  Escreve("IDE.CSV", linhas);
  // The .txt and .bak files must stay out, while .CSV, .csv and .Csv are all packed, so the
  // extension match ignores case.
  Escreve("leia.txt", "not packed");
  Escreve("IDE.csv.bak", "not packed");
  Escreve("a/Z1.CSV", "z1");
  Escreve("a/deep/A0.Csv", "a0");
  Escreve("a/deep/A0.txt", "not packed");
  Escreve("b/A2.csv", "a2");

  const ResultadoCompactacao r = Zipar(pasta_, "ARQ.ZIP");

  EXPECT_EQ(r.arquivo, pasta_ + "ARQ.ZIP");
  // The folder's own files first by name, then the subfolders' files by path.
  const std::vector<std::string> esperados = {"IDE.CSV", "ZZ.csv", "Z1.CSV", "A0.Csv", "A2.csv"};
  const auto entradas = LeEntradasZip(r.arquivo);
  EXPECT_EQ(Nomes(entradas), esperados);
  const std::vector<std::string> incluidos = {pasta_ + "IDE.CSV", pasta_ + "ZZ.csv", pasta_ + "a/Z1.CSV",
                                              pasta_ + "a/deep/A0.Csv", pasta_ + "b/A2.csv"};
  // incluidos holds full source paths, in the same order as the entries they became.
  EXPECT_EQ(r.incluidos, incluidos);
  EXPECT_TRUE(r.ignorados.empty());
  const std::map<std::string, std::string> origem = {
      {"IDE.CSV", "IDE.CSV"}, {"ZZ.csv", "ZZ.csv"}, {"Z1.CSV", "a/Z1.CSV"},
      {"A0.Csv", "a/deep/A0.Csv"}, {"A2.csv", "b/A2.csv"}};
  // tamanho is the uncompressed size, so each must equal the size of the source file found through
  // origem.
  for (const auto& e : entradas) {
    EXPECT_TRUE(e.comprimida) << e.nome;
    EXPECT_EQ(e.tamanho, fs::file_size(dir_ / origem.at(e.nome))) << e.nome;
  }
  EXPECT_EQ(LeEntrada(r.arquivo, "IDE.CSV"), linhas);
  EXPECT_EQ(LeEntrada(r.arquivo, "A0.Csv"), "a0");
  EXPECT_TRUE(UnzipAceita(r.arquivo));
  // Deflate did shrink the repetitive file.
  EXPECT_LT(fs::file_size(r.arquivo), linhas.size());
  // Nothing left behind but the archive.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.is_directory() || e.path().extension() != ".parcial") << e.path();
}

TEST_F(ZiparPasta, ANameAlreadyTakenIsLeftOutWhateverItsCase) {
  Escreve("IDE.CSV", "da pasta");
  // Neither the larger file in sub nor the lower-case name in sub2 displaces the root's IDE.CSV:
  // the first file to claim a name keeps it.
  Escreve("sub/IDE.CSV", "da subpasta, maior");
  Escreve("sub2/ide.csv", "outra");
  Escreve("sub2/ORGAO.csv", "orgao");

  const ResultadoCompactacao r = Zipar(pasta_, "ARQ.ZIP");

  const auto entradas = LeEntradasZip(r.arquivo);
  EXPECT_EQ(Nomes(entradas), (std::vector<std::string>{"IDE.CSV", "ORGAO.csv"}));
  ASSERT_EQ(entradas.size(), 2u);
  EXPECT_EQ(entradas[0].tamanho, std::string("da pasta").size());
  EXPECT_EQ(LeEntrada(r.arquivo, "IDE.CSV"), "da pasta");
  // The skipped files are reported by full path, in the order they were met.
  EXPECT_EQ(r.ignorados, (std::vector<std::string>{pasta_ + "sub/IDE.CSV", pasta_ + "sub2/ide.csv"}));
  EXPECT_EQ(r.incluidos, (std::vector<std::string>{pasta_ + "IDE.CSV", pasta_ + "sub2/ORGAO.csv"}));
  EXPECT_TRUE(UnzipAceita(r.arquivo));
}

TEST_F(ZiparPasta, AnOlderArchiveOfTheSameNameIsReplaced) {
  // The older file is not even an archive; it is replaced whatever it holds.
  Escreve("ARQ.ZIP", "an archive from an earlier run");
  Escreve("IDE.csv", "ide");

  const ResultadoCompactacao r = Zipar(pasta_, "ARQ.ZIP");

  EXPECT_EQ(Nomes(LeEntradasZip(r.arquivo)), (std::vector<std::string>{"IDE.csv"}));
  EXPECT_EQ(LeEntrada(r.arquivo, "IDE.csv"), "ide");
  EXPECT_TRUE(UnzipAceita(r.arquivo));
  EXPECT_EQ(Retrato().size(), 2u);  // IDE.csv and ARQ.ZIP, no temporary file
}

TEST_F(ZiparPasta, TheFolderTextIsAPlainPrefix) {
  Escreve("AMEMP.csv", "amemp");
  Escreve("IDE.csv", "ide");
  Escreve("sub/AMX.CSV", "amx");
  Escreve("sub/X.CSV", "x");

  // The text after the last slash acts as a file-name prefix in the folder and in every subfolder
  // (AMEMP.csv and sub/AMX.CSV are packed, IDE.csv and sub/X.CSV are not), and the archive name is
  // appended to the whole text.
  const ResultadoCompactacao r = Zipar(pasta_ + "AM", "ARQ.ZIP");

  EXPECT_EQ(r.arquivo, pasta_ + "AMARQ.ZIP");
  EXPECT_EQ(Nomes(LeEntradasZip(r.arquivo)), (std::vector<std::string>{"AMEMP.csv", "AMX.CSV"}));
}

TEST_F(ZiparPasta, EntriesCarryTheFilesModificationTimes) {
  std::tm quando{};
  quando.tm_year = 2012 - 1900;
  quando.tm_mon = 2;
  quando.tm_mday = 15;
  quando.tm_hour = 10;
  quando.tm_min = 20;
  quando.tm_sec = 30;
  // tm_mon 2 is March, counted from 0; tm_isdst -1 lets mktime decide whether daylight saving
  // applies.
  quando.tm_isdst = -1;
  const std::time_t t = std::mktime(&quando);
  const fs::path p = Escreve("IDE.csv", "ide");
  // time_t goes through system_clock into file_clock, the clock last_write_time expects.
  fs::last_write_time(p, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)));

  const ResultadoCompactacao r = Zipar(pasta_, "ARQ.ZIP");

  int erro = 0;
  zip_t* zip = zip_open(r.arquivo.c_str(), ZIP_RDONLY, &erro);
  ASSERT_NE(zip, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(zip, "IDE.csv", 0, &st), 0);
  zip_discard(zip);
  // The ZIP entry time keeps seconds in 2-second steps, so the stored time may differ from the
  // file's by up to 2 s.
  EXPECT_LE(std::abs(static_cast<long long>(st.mtime) - static_cast<long long>(t)), 2);  // DOS time: 2 s steps
}

TEST_F(ZiparPasta, FailuresLeaveNoArchiveAndNoTemporaryFile) {
  Escreve("IDE.csv", "ide");
  Escreve("arquivo.txt", "a file, not a folder");
  Escreve("sem_csv/leia.txt", "no CSV here");
  Escreve("ARQ.ZIP/ocupado.txt", "a folder holds the archive's name");
  struct Caso {
    const char* descricao;
    std::string pasta;
    std::string nome;
  };
  const Caso casos[] = {
      {"missing folder", pasta_ + "falta/", "ARQ.ZIP"},
      {"folder is a file", pasta_ + "arquivo.txt/", "ARQ.ZIP"},
      {"no CSV file", pasta_ + "sem_csv/", "ARQ.ZIP"},
      {"archive folder missing", pasta_, "falta/ARQ.ZIP"},
      {"archive name taken by a folder", pasta_, "ARQ.ZIP"},
      {"no archive name", pasta_, ""},
  };
  // One snapshot serves every case, since each failure must leave the folder exactly as it was.
  const auto antes = Retrato();
  for (const auto& c : casos) {
    EXPECT_THROW(Zipar(c.pasta, c.nome), ErroCompactacao) << c.descricao;
    EXPECT_EQ(Retrato(), antes) << c.descricao;
  }
}

TEST_F(ZiparPasta, AFailedPackingKeepsTheOlderArchiveAsItWas) {
  Escreve("IDE.csv", "ide");
  Escreve("ARQ.ZIP", "the archive of an earlier run");
  // The temporary file cannot be written: a folder holds its name (unique to this process).
  Escreve(".ARQ.ZIP.parcial." + std::to_string(getpid()) + "/ocupado", "x");
  const auto antes = Retrato();

  try {
    Zipar(pasta_, "ARQ.ZIP");
    ADD_FAILURE() << "packing should have failed";
  } catch (const ErroCompactacao& e) {
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the text and the archive path.
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível compactar os arquivos em " + pasta_ + "ARQ.ZIP: ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(ZiparPasta, LeftoversOfAnInterruptedPackingAreRemoved) {
  Escreve("IDE.csv", "ide");
  // A packing killed before its rename, one killed inside libzip's close, another archive's.
  for (const char* sobra : {".ARQ.ZIP.parcial", ".ARQ.ZIP.parcial.Ab12Cd", ".AM_01342_02_03_2012.zip.parcial.x1Y2z3"})
    Escreve(sobra, "partial");
  // Not ours: kept.
  for (const char* outro : {"ARQ.ZIP.parcial", ".leia.parcial", ".ARQ.ZIP.parcial.longo-demais", "sub/.ARQ.ZIP.parcial"})
    Escreve(outro, "keep");

  const ResultadoCompactacao r = Zipar(pasta_, "ARQ.ZIP");
  EXPECT_TRUE(r.temporario.empty());
  std::map<std::string, std::string> esperado = {{"IDE.csv", "ide"},
                                                 {"ARQ.ZIP", LeArquivo(dir_ / "ARQ.ZIP")},
                                                 {"ARQ.ZIP.parcial", "keep"},
                                                 {".leia.parcial", "keep"},
                                                 {".ARQ.ZIP.parcial.longo-demais", "keep"},
                                                 {"sub", "<dir>"},
                                                 {"sub/.ARQ.ZIP.parcial", "keep"}};
  EXPECT_EQ(Retrato(), esperado);
}

TEST_F(ZiparPasta, TheArchiveTakesItsPlaceOnlyWhenConfirmed) {
  Escreve("IDE.csv", "ide");
  Escreve("ARQ.ZIP", "older");
  // CompactaTemporario writes only the temporary file; the older ARQ.ZIP stays untouched until the
  // result is confirmed.
  ResultadoCompactacao r = CompactaTemporario(pasta_, "ARQ.ZIP");
  ASSERT_FALSE(r.temporario.empty());
  EXPECT_EQ(LeArquivo(dir_ / "ARQ.ZIP"), "older");
  EXPECT_EQ(LeEntradasZip(r.temporario).size(), 1u);
  // Discarding deletes the temporary file and leaves the older archive as it was.
  DescartaCompactacao(r);
  EXPECT_EQ(Retrato(), (std::map<std::string, std::string>{{"IDE.csv", "ide"}, {"ARQ.ZIP", "older"}}));

  r = CompactaTemporario(pasta_, "ARQ.ZIP");
  // Confirming moves the temporary file onto ARQ.ZIP and clears temporario.
  ConfirmaCompactacao(r);
  EXPECT_TRUE(r.temporario.empty());
  ASSERT_EQ(LeEntradasZip(pasta_ + "ARQ.ZIP").size(), 1u);
  EXPECT_EQ(Retrato().size(), 2u);
}

TEST_F(ZiparPasta, LeEntradasZipRefusesWhatIsNotAnArchive) {
  const fs::path texto = Escreve("IDE.csv", "not an archive");
  EXPECT_THROW(LeEntradasZip(texto.string()), ErroCompactacao);
  // A missing file is refused with the same exception as a file that is not an archive.
  EXPECT_THROW(LeEntradasZip((dir_ / "falta.zip").string()), ErroCompactacao);
}

TEST_F(ZiparPasta, TheCallerIsAskedWhilePackingAndMayStopIt) {
  // Large enough to be deflated in many pieces.
  std::string grande;
  // 200000 lines of several bytes each make a file of megabytes, so deflating it calls back many
  // times.
  for (int i = 0; i < 200000; ++i) grande += std::to_string(i * 7919) + ";linha\r\n";
  Escreve("EMP.CSV", grande);
  Escreve("IDE.CSV", "01338;02\r\n");
  Escreve("AM.ZIP", "anterior");

  int perguntas = 0;
  // The callback always returns true, so packing runs to the end; a count above 1 proves it is
  // asked more than once.
  const auto r = Zipar(pasta_, "AM.ZIP", [&] { return ++perguntas > 0; });
  EXPECT_GT(perguntas, 1);
  EXPECT_EQ(LeEntradasZip(r.arquivo).size(), 2u);
  EXPECT_TRUE(UnzipAceita(r.arquivo));

  // Stopped at the first, or in the middle of the large entry: no archive written, the older
  // one as it was, no temporary file.
  for (const int parada : {1, 3}) {
    Escreve("AM.ZIP", "anterior");
    const auto antes = Retrato();
    int n = 0;
    // Stopping throws CompactacaoCancelada rather than ErroCompactacao.
    EXPECT_THROW(Zipar(pasta_, "AM.ZIP", [&] { return ++n < parada; }), CompactacaoCancelada) << parada;
    EXPECT_EQ(Retrato(), antes) << parada;
  }
}

TEST(ZiparNome, SetNewZipFileAppendsZipUnlessTheExtensionIsZip) {
  struct Caso {
    const char* caminho;
    const char* esperado;
  };
  const Caso casos[] = {
      {"A.ZIP", "A.ZIP"},
      {"A.zip", "A.zip"},
      {"A.Zip", "A.Zip"},
      {"A", "A.zip"},
      {"A.tar", "A.tar.zip"},
      {"A.zip.bak", "A.zip.bak.zip"},
      {"A.zipx", "A.zipx.zip"},
      {"/saida/2013.01/ARQ", "/saida/2013.01/ARQ.zip"},
      {"/saida/ARQ.ZIP", "/saida/ARQ.ZIP"},
      {".zip", ".zip"},
      {"A.", "A..zip"},
      {"", ".zip"},
  };
  // Per these cases, ".zip" is appended unless the last extension is .zip in any case: "A."
  // becomes "A..zip", the dot in "2013.01" counts only as part of a folder name, and an empty path
  // gives ".zip".
  for (const auto& c : casos) EXPECT_EQ(SetNewZipFile(c.caminho), c.esperado) << c.caminho;
}

}  // namespace
}  // namespace gerador
