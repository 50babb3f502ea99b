/*
 * Checks the XML data-packet reader and writer end to end: round trips of every field type, the
 * exact text written, how declared and undeclared encodings are read, refusal of malformed or
 * mis-encoded input with the file's path in the message, and saves that fail without leaving a
 * temporary or harming an existing file. PacoteXmlPasta gives each test its own temporary folder,
 * removed in TearDown, and Arquivos lists it so a test can prove nothing extra stayed behind.
 * PacoteCompleto builds one packet covering every TipoCampo with edge values, and EsperaIguais
 * compares two packets field by field and value by value.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "data/pacote_xml.h"

namespace gerador {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF and high bytes as they are on disk; a file that cannot be opened streams
// nothing and yields an empty string.
std::string LeBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Binary mode writes the bytes exactly, so CR LF and single-byte accented letters reach the file
// unchanged.
void GravaBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

class PacoteXmlPasta : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random_device suffix keeps tests run at the same time, or one after another, from
    // sharing a folder.
    std::random_device rd;
    pasta = fs::temp_directory_path() / ("pacote_xml_test_" + std::to_string(rd()));
    fs::create_directories(pasta);
  }
  // remove_all also deletes whatever a failing test left inside the folder.
  void TearDown() override { fs::remove_all(pasta); }

  std::vector<std::string> Arquivos() const {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted before any comparison.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  fs::path pasta;
};

PacoteDados PacoteCompleto() {
  PacoteDados p;
  // One field of each type; the memo's name OBSERVAÇÃO also puts a non-ASCII field name through
  // the round trip.
  p.campos = {
      {"ARQUIVO", TipoCampo::String, 50}, {"LINHA", TipoCampo::Integer, 0}, {"VALOR", TipoCampo::Float, 0},
      {"DATA", TipoCampo::Date, 0},       {"HORA", TipoCampo::Time, 0},     {"MOMENTO", TipoCampo::DateTime, 0},
      {"ATIVO", TipoCampo::Boolean, 0},   {"OBSERVAÇÃO", TipoCampo::Memo, 0},
  };
  // A 5000-character memo cycling a to z, with CR LF placed at offset 100, checks long text and
  // line breaks inside an attribute value.
  std::string longo;
  for (int i = 0; i < 5000; ++i) longo.push_back(static_cast<char>('a' + i % 26));
  longo.replace(100, 2, "\r\n");
  // Rows cover an int64 below the 32-bit range (-9000000000) and the 32-bit maximum, the
  // XML-special characters " & < > ' and a tab, empty strings beside NULL Valor() values, leap
  // days, leading and trailing spaces and milliseconds; time-only values are built on 1899-12-30.
  p.linhas = {
      {"AÇUCENA", 1, 12.5, DataHora::DeData(2012, 3, 15), DataHora::DeData(1899, 12, 30, 14, 5, 3, 250),
       DataHora::DeData(2012, 3, 15, 14, 5, 3, 7), true, "linha 1\r\nENTIDADE:  X\rfim\n"},
      {"aspas \" & <tags> 'x'\tTAB", int64_t{-9000000000}, 0.1, DataHora::DeData(1800, 1, 1),
       DataHora::DeData(1899, 12, 30), DataHora::DeData(2099, 12, 31, 23, 59, 59, 999), false, longo},
      {"", 0, -1.5e20, Valor(), Valor(), Valor(), Valor(), ""},
      {Valor(), Valor(), 1e-7, Valor(), Valor(), DataHora::DeData(2000, 2, 29), Valor(), Valor()},
      {"  espaços  ", 2147483647, 123456.789, DataHora::DeData(2024, 2, 29), Valor(), Valor(), true, "ção"},
  };
  return p;
}

// Sizes are asserted before the loops so a mismatch stops the test instead of indexing past a
// vector; each differing value prints both sides through ValorComoTexto with the field's own type.
void EsperaIguais(const PacoteDados& a, const PacoteDados& b) {
  ASSERT_EQ(a.campos.size(), b.campos.size());
  for (size_t i = 0; i < a.campos.size(); ++i) {
    EXPECT_EQ(a.campos[i].nome, b.campos[i].nome);
    EXPECT_EQ(a.campos[i].tipo, b.campos[i].tipo) << a.campos[i].nome;
    EXPECT_EQ(a.campos[i].tamanho, b.campos[i].tamanho) << a.campos[i].nome;
  }
  ASSERT_EQ(a.linhas.size(), b.linhas.size());
  for (size_t l = 0; l < a.linhas.size(); ++l)
    for (size_t i = 0; i < a.campos.size(); ++i)
      EXPECT_TRUE(a.linhas[l][i] == b.linhas[l][i])
          << "row " << l << " field " << a.campos[i].nome << ": '"
          << ValorComoTexto(a.linhas[l][i], a.campos[i].tipo) << "' vs '"
          << ValorComoTexto(b.linhas[l][i], b.campos[i].tipo) << "'";
}

TEST_F(PacoteXmlPasta, EveryFieldTypeSurvivesARoundTrip) {
  const PacoteDados original = PacoteCompleto();
  const fs::path arquivo = pasta / "ERROLOG.XML";
  SalvaPacoteXml(arquivo.string(), original);
  EsperaIguais(LePacoteXml(arquivo.string()), original);
  // After a successful save the folder must hold only the target, so any temporary the writer used
  // is gone.
  EXPECT_EQ(Arquivos(), std::vector<std::string>{"ERROLOG.XML"});  // no temporary left
}

// Pins the exact text: Memo becomes bin.hex with SUBTYPE Text, Integer i4 and Float r8; dates read
// YYYYMMDD and times HH:MM:SS followed by three millisecond digits with no separator, so 14:05:03
// and 42 ms give 20120315T14:05:03042; CR, LF and tab become &#013;, &#010; and &#009;; NULL
// values are left out of the ROW; Ç and Ã become single Windows-1252 bytes and a character with no
// such byte is written as ?.
TEST(PacoteXmlEscrita, WritesTheOriginalLibrarysForm) {
  PacoteDados p;
  p.campos = {{"ARQUIVO", TipoCampo::String, 50}, {"LINHA", TipoCampo::Integer, 0},
              {"RESOLVER", TipoCampo::Memo, 0},   {"DATA", TipoCampo::Date, 0},
              {"HORA", TipoCampo::Time, 0},       {"MOMENTO", TipoCampo::DateTime, 0},
              {"VALOR", TipoCampo::Float, 0},     {"OK", TipoCampo::Boolean, 0}};
  p.linhas = {{"IDE", 1, "a\r\nENTIDADE:\tX", DataHora::DeData(2012, 3, 15),
               DataHora::DeData(1899, 12, 30, 14, 5, 3), DataHora::DeData(2012, 3, 15, 14, 5, 3, 42), 1234.5, true},
              {"AÇÃO 日", Valor(), Valor(), Valor(), Valor(), Valor(), Valor(), false}};
  const std::string xml = EscrevePacoteXmlTexto(p);
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\n"
            "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"50\"/>"
            "<FIELD attrname=\"LINHA\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"RESOLVER\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
            "<FIELD attrname=\"DATA\" fieldtype=\"date\"/>"
            "<FIELD attrname=\"HORA\" fieldtype=\"time\"/>"
            "<FIELD attrname=\"MOMENTO\" fieldtype=\"dateTime\"/>"
            "<FIELD attrname=\"VALOR\" fieldtype=\"r8\"/>"
            "<FIELD attrname=\"OK\" fieldtype=\"boolean\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW ARQUIVO=\"IDE\" LINHA=\"1\" RESOLVER=\"a&#013;&#010;ENTIDADE:&#009;X\" DATA=\"20120315\" "
            "HORA=\"14:05:03000\" MOMENTO=\"20120315T14:05:03042\" VALOR=\"1234.5\" OK=\"TRUE\"/>"
            "<ROW ARQUIVO=\"A\xC7\xC3O ?\" OK=\"FALSE\"/>"
            "</ROWDATA></DATAPACKET>");
}

// Standard XML tools read what the program writes: the declaration names the encoding of
// its accented letters.
TEST_F(PacoteXmlPasta, StandardXmlToolsReadTheStoredPacket) {
  // The check runs through the shell; without xmllint the test is skipped rather than failed.
  if (std::system("command -v xmllint > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint ausente (libxml2-utils)";
  PacoteDados p;
  p.campos = {{"DESCRICAO", TipoCampo::String, 100}};
  // € has a byte in Windows-1252 but none in ISO-8859-1, so getting it back intact shows the
  // declaration names the encoding the bytes were actually written in.
  p.linhas = {{"CÓDIGO DO ORGÃO NÃO INFORMADO; AÇÃO €"}};
  const std::string arquivo = (pasta / "ERROLOG.XML").string();
  SalvaPacoteXml(arquivo, p);
  const std::string saida = (pasta / "lido.txt").string();
  // xmllint converts to UTF-8 and prints the attribute's text; stderr goes to the same file so a
  // failure message shows what xmllint reported.
  ASSERT_EQ(std::system(("xmllint --encode UTF-8 --xpath 'string(//ROW/@DESCRICAO)' " + arquivo + " > " + saida +
                         " 2>&1").c_str()),
            0)
      << LeBytes(saida);
  // The xpath string result is printed with a trailing newline, hence the final \n.
  EXPECT_EQ(LeBytes(saida), "CÓDIGO DO ORGÃO NÃO INFORMADO; AÇÃO €\n");
  EsperaIguais(LePacoteXml(arquivo), p);
}

// With width 0 the writer takes the longest value: "AÇÃO" counts 4, not its 6 UTF-8 bytes, and the
// NULL row adds nothing.
TEST(PacoteXmlEscrita, StringFieldWithoutWidthTakesItsLongestValue) {
  PacoteDados p;
  p.campos = {{"NOME", TipoCampo::String, 0}};
  p.linhas = {{"AÇÃO"}, {"ab"}, {Valor()}};
  EXPECT_NE(EscrevePacoteXmlTexto(p).find("<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"4\"/>"),
            std::string::npos);
}

TEST(PacoteXmlEscrita, FloatsReadBackExactly) {
  PacoteDados p;
  p.campos = {{"V", TipoCampo::Float, 0}};
  // The values include 1/3, -2.675, a subnormal (5e-324), the largest double and zero; exact
  // equality demands the writer print every digit needed to get the same double back.
  const double valores[] = {0.1, 1.0 / 3.0, -2.675, 1e15, 1e-5, 9.999999e-6, 5e-324, 1.7976931348623157e308, 0.0};
  for (double v : valores) p.linhas.push_back({v});
  const PacoteDados lido = LePacoteXmlTexto(EscrevePacoteXmlTexto(p), "mem");
  ASSERT_EQ(lido.linhas.size(), std::size(valores));
  for (size_t i = 0; i < std::size(valores); ++i) EXPECT_EQ(lido.linhas[i][0].Real(), valores[i]);
}

TEST(PacoteXmlLeitura, ReadsAPacketInTheOriginalLibrarysForm) {
  // Windows-1252 bytes, no encoding named; a change-log attribute, a lower-case attribute
  // name, a "fixed" field, a "string.uni", a boolean and CR inside a value.
  const std::string bytes =
      "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"50\"/>"
      "<FIELD attrname=\"LINHA\" fieldtype=\"i4\"/>"
      "<FIELD attrname=\"PEQUENO\" fieldtype=\"i2\"/>"
      "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string.uni\" WIDTH=\"200\"/>"
      "<FIELD attrname=\"RESOLVER\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\"/>"
      "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
      "<FIELD attrname=\"ATIVO\" fieldtype=\"boolean\"/>"
      "<FIELD attrname=\"DATA\" fieldtype=\"date\"/>"
      "<FIELD attrname=\"HORA\" fieldtype=\"time\"/>"
      "<FIELD attrname=\"MOMENTO\" fieldtype=\"dateTime\"/>"
      "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA><ROWDATA>"
      "<ROW RowState=\"4\" arquivo=\"IDE\" LINHA=\"1\" PEQUENO=\"-5\" DESCRICAO=\"A\xC7UCENA \x80 &#231;\" "
      "RESOLVER=\"linha&#013;&#010;ENTIDADE:  X\r\nbruto\" VALOR=\"1234.56\" ATIVO=\"TRUE\" DATA=\"20120315\" "
      "HORA=\"14:05:03000\" MOMENTO=\"20120315T14:05:03250\"/>\r\n"
      "<ROW ARQUIVO=\"CTB\" ATIVO=\"FALSE\"/>"
      "</ROWDATA></DATAPACKET>\r\n";
  // No encoding is named, so Windows-1252 is assumed: \x80 reads as € and &#231; as ç. The reader
  // also has to skip the spaces before the root, ignore CHANGE_LOG and RowState, and match the
  // lower-case arquivo attribute to field ARQUIVO.
  const PacoteDados p = LePacoteXmlTexto(bytes, "/x/ERROLOG.XML");

  ASSERT_EQ(p.campos.size(), 10u);
  const TipoCampo tipos[] = {TipoCampo::String, TipoCampo::Integer, TipoCampo::Integer, TipoCampo::String,
                             TipoCampo::Memo,   TipoCampo::Float,   TipoCampo::Boolean, TipoCampo::Date,
                             TipoCampo::Time,   TipoCampo::DateTime};
  // i2 and i4 both read as Integer, fixed as Float and bin.hex with SUBTYPE Text as Memo.
  for (size_t i = 0; i < p.campos.size(); ++i) EXPECT_EQ(p.campos[i].tipo, tipos[i]) << p.campos[i].nome;
  EXPECT_EQ(p.campos[0].tamanho, 50);
  EXPECT_EQ(p.campos[3].tamanho, 100);  // string.uni counts bytes

  ASSERT_EQ(p.linhas.size(), 2u);
  const Linha& l = p.linhas[0];
  EXPECT_TRUE(l[0] == Valor("IDE"));
  EXPECT_TRUE(l[1] == Valor(1));
  EXPECT_TRUE(l[2] == Valor(-5));
  EXPECT_TRUE(l[3] == Valor("AÇUCENA € ç"));
  // Raw CR LF inside the attribute stay CR LF, like the &#013;&#010; references, instead of
  // turning into spaces.
  EXPECT_TRUE(l[4] == Valor("linha\r\nENTIDADE:  X\r\nbruto"));
  EXPECT_TRUE(l[5] == Valor(1234.56));
  EXPECT_TRUE(l[6] == Valor(true));
  EXPECT_TRUE(l[7] == Valor(DataHora::DeData(2012, 3, 15)));
  // A time-only value reads on 1899-12-30, and "03000" means 3 seconds and 0 ms.
  EXPECT_TRUE(l[8] == Valor(DataHora::DeData(1899, 12, 30, 14, 5, 3)));
  EXPECT_TRUE(l[9] == Valor(DataHora::DeData(2012, 3, 15, 14, 5, 3, 250)));

  const Linha& m = p.linhas[1];
  EXPECT_TRUE(m[0] == Valor("CTB"));
  EXPECT_TRUE(m[6] == Valor(false));
  for (size_t i : {1, 2, 3, 4, 5, 7, 8, 9}) EXPECT_TRUE(m[i].Nulo()) << p.campos[i].nome;  // missing = NULL
}

// The literal is UTF-8, so Ç arrives as two bytes and must come out as one character, not as two
// Windows-1252 ones.
TEST(PacoteXmlLeitura, DeclaredUtf8IsReadAsUtf8) {
  const std::string bytes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS></METADATA>"
      "<ROWDATA><ROW NOME=\"AÇUCENA\"/></ROWDATA></DATAPACKET>";
  const PacoteDados p = LePacoteXmlTexto(bytes, "mem");
  ASSERT_EQ(p.linhas.size(), 1u);
  EXPECT_TRUE(p.linhas[0][0] == Valor("AÇUCENA"));
}

TEST(PacoteXmlLeitura, MalformedPacketsNameTheFile) {
  const std::string cabeca = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">";
  auto comCampo = [&](const std::string& campo, const std::string& linha) {
    return cabeca + "<METADATA><FIELDS>" + campo + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + linha +
           "</ROWDATA></DATAPACKET>";
  };
  // Cases: empty input, non-XML text, a truncated document, a root other than DATAPACKET, no
  // METADATA, no ROWDATA, a FIELD without attrname or without fieldtype, the nested and binary
  // bin.hex types, a non-numeric WIDTH, values an i4, r8, date, time, dateTime or boolean field
  // cannot take, and a ROW left open.
  const std::string casos[] = {
      "",
      "isto não é XML",
      cabeca + "<METADATA><FIELDS>",
      "<?xml version=\"1.0\"?><OUTRO><METADATA><FIELDS/></METADATA></OUTRO>",
      cabeca + "<ROWDATA/></DATAPACKET>",
      cabeca + "<METADATA><PARAMS/></METADATA></DATAPACKET>",
      comCampo("<FIELD fieldtype=\"i4\"/>", ""),
      comCampo("<FIELD attrname=\"A\"/>", ""),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"nested\"/>", ""),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>", ""),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"x\"/>", ""),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"abc\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"1.5\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"r8\"/>", "<ROW A=\"2.5.1\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"date\"/>", "<ROW A=\"20121340\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"date\"/>", "<ROW A=\"15/03/2012\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"time\"/>", "<ROW A=\"25:00:00000\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"dateTime\"/>", "<ROW A=\"20120315 14:05:03000\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"boolean\"/>", "<ROW A=\"YES\"/>"),
      comCampo("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"1\">"),
  };
  // Each case must throw ErroPacote; a silent accept is reported with its bytes, and any other
  // exception type escapes the try and fails the test.
  for (const std::string& bytes : casos) {
    try {
      LePacoteXmlTexto(bytes, "/x/ERROLOG.XML");
      ADD_FAILURE() << "accepted: " << bytes;
    } catch (const ErroPacote& e) {
      // rfind at position 0 is a starts-with check: the message must open with the fixed prefix
      // and the path, then a parenthesised reason.
      EXPECT_EQ(std::string(e.what()).rfind("Arquivo XML inválido: /x/ERROLOG.XML (", 0), 0u) << e.what();
    }
  }
}

// Bytes that are not text in the declared encoding (Windows-1252 when none is named) are
// refused with the file's name, never read as garbled names; the right bytes read as they are.
// Text that reads wholly as UTF-8 under a Windows-1252 declaration is refused in a court's
// table only: in the program's own packets it is what was typed.
TEST(PacoteXmlLeitura, BytesOutsideTheDeclaredEncodingAreRefused) {
  // Builds a one-field, one-row packet from the given declaration text and raw name bytes.
  auto pacote = [](const std::string& declaracao, const std::string& nome) {
    return "<?xml version=\"1.0\"" + declaracao + " standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"40\"/></FIELDS></METADATA><ROWDATA>"
           "<ROW NOME=\"" + nome + "\"/></ROWDATA></DATAPACKET>";
  };
  const std::string w1252 = " encoding=\"windows-1252\"", utf8 = " encoding=\"UTF-8\"";
  const Procedencia externa = Procedencia::Externa;
  // Examples: JOS\xC3\xA9 in the program's own packet reads as JOSÃ© under Windows-1252, while
  // UTF-8 bytes in an external table are refused; \xC7 under a UTF-8 declaration is not valid
  // UTF-8; \x81 has no Windows-1252 character; koi8-r is named as unsupported; ISO-8859-1 reads
  // \xC3 as Ã.
  struct Caso {
    const char* nome;
    std::string bytes;
    const char* lido;    // nullptr: refused
    const char* motivo;  // the reason the message gives
    Procedencia procedencia = Procedencia::Propria;
  } casos[] = {
      {"utf8DeclaradoCp1252", pacote(w1252, "SERVI\xC3\x87OS T\xC3\x89" "CNICOS"), nullptr, "UTF-8", externa},
      {"utf8SemDeclaracao", pacote("", "CONCESS\xC3\x83O"), nullptr, "UTF-8", externa},
      {"propriaComAcentosQueFormamUtf8", pacote(w1252, "JOS\xC3\xA9"), "JOSÃ©", nullptr},
      {"externaCp1252Certo", pacote(w1252, "SERVI\xC7OS"), "SERVIÇOS", nullptr, externa},
      {"cp1252DeclaradoUtf8", pacote(utf8, "SERVI\xC7OS"), nullptr, "codificação declarada, utf-8"},
      {"byteSemCaractereNoCp1252", pacote(w1252, "A\x81" "B"), nullptr, "codificação declarada"},
      {"codificacaoDesconhecida", pacote(" encoding=\"koi8-r\"", "ABC"), nullptr, "não suportada: koi8-r"},
      {"cp1252Certo", pacote(w1252, "SERVI\xC7OS T\xC9" "CNICOS \x80"), "SERVIÇOS TÉCNICOS €", nullptr},
      {"utf8Certo", pacote(utf8, "SERVI\xC3\x87OS"), "SERVIÇOS", nullptr},
      {"latin1Declarado", pacote(" encoding=\"ISO-8859-1\"", "S\xC3O JO\xC3O"), "SÃO JOÃO", nullptr},
      {"soAscii", pacote(w1252, "ABC"), "ABC", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Accepted cases stop here with continue, so only refused cases reach the try below.
    if (c.lido) {
      const PacoteDados p = LePacoteXmlTexto(c.bytes, "/td/MG_Catec.xml", c.procedencia);
      ASSERT_EQ(p.linhas.size(), 1u);
      EXPECT_TRUE(p.linhas[0][0] == Valor(c.lido));
      continue;
    }
    try {
      LePacoteXmlTexto(c.bytes, "/td/MG_Catec.xml", c.procedencia);
      ADD_FAILURE() << "accepted";
    } catch (const ErroPacote& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("Arquivo XML inválido: /td/MG_Catec.xml (", 0), 0u) << m;
      EXPECT_NE(m.find(c.motivo), std::string::npos) << m;
    }
  }
}

TEST_F(PacoteXmlPasta, MissingOrUnreadableFileNamesIt) {
  // A folder named like a file, a missing file and a file inside a missing folder must each fail
  // with the full path in the message.
  fs::create_directory(pasta / "PASTA.XML");
  for (const std::string caminho : {(pasta / "NAOEXISTE.XML").string(), (pasta / "PASTA.XML").string(),
                                    (pasta / "NAOEXISTE" / "X.XML").string()}) {
    try {
      LePacoteXml(caminho);
      ADD_FAILURE() << "no exception: " << caminho;
    } catch (const ErroPacote& e) {
      EXPECT_NE(std::string(e.what()).find(caminho), std::string::npos) << e.what();
    }
  }
}

// The file reader keeps the same Windows-1252 default as the in-memory reader: \xC3 reads as Ã.
TEST_F(PacoteXmlPasta, ReadsFromDiskTheBytesOfTheOriginalLibrary) {
  const fs::path arquivo = pasta / "TABELA.XML";
  GravaBytes(arquivo,
             "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
             "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA>"
             "<ROWDATA><ROW NOME=\"S\xC3O JO\xC3O\"/></ROWDATA></DATAPACKET>");
  const PacoteDados p = LePacoteXml(arquivo.string());
  ASSERT_EQ(p.linhas.size(), 1u);
  EXPECT_TRUE(p.linhas[0][0] == Valor("SÃO JOÃO"));
}

// Three failing saves, each checked for what stays on disk, then a good save over the earlier
// file.
TEST_F(PacoteXmlPasta, FailedSaveLeavesNoFileAndTheOldOneIntact) {
  const PacoteDados p = PacoteCompleto();

  // a folder that does not exist
  const std::string sem_pasta = (pasta / "nao" / "existe" / "X.XML").string();
  try {
    SalvaPacoteXml(sem_pasta, p);
    // FAIL ends the test at once if the save returns without throwing.
    FAIL() << "no exception";
  } catch (const ErroPacote& e) {
    EXPECT_NE(std::string(e.what()).find(sem_pasta), std::string::npos) << e.what();
  }
  // The failed save must not create any of the missing folders.
  EXPECT_FALSE(fs::exists(pasta / "nao"));

  // a value that cannot be written, over an existing file
  const fs::path arquivo = pasta / "TABELA.XML";
  GravaBytes(arquivo, "conteúdo antigo");
  PacoteDados ruim;
  ruim.campos = {{"V", TipoCampo::Float, 0}};
  // The first row is valid and the second is NaN, which the writer refuses; the target must still
  // hold its old bytes after the refusal.
  ruim.linhas = {{1.0}, {std::nan("")}};
  EXPECT_THROW(SalvaPacoteXml(arquivo.string(), ruim), ErroPacote);
  EXPECT_EQ(LeBytes(arquivo), "conteúdo antigo");

  // the target is a folder: the rename fails and the temporary goes away
  fs::create_directory(pasta / "PASTA.XML");
  EXPECT_THROW(SalvaPacoteXml((pasta / "PASTA.XML").string(), p), ErroPacote);
  // The sorted listing holds just these two names, and TABELA.XML is still the file left intact by
  // the NaN case.
  EXPECT_EQ(Arquivos(), (std::vector<std::string>{"PASTA.XML", "TABELA.XML"}));

  // and a successful save replaces the old file as a whole
  SalvaPacoteXml(arquivo.string(), p);
  // Reading back equal to p shows the old content was replaced as a whole, with nothing of it
  // left.
  EsperaIguais(LePacoteXml(arquivo.string()), p);
}

}  // namespace
}  // namespace gerador
