/*
 * Turns what the user typed (a local folder, or a Firebird server and the path it sees) into the
 * base folder and the connection string, and provides the dialog that edits these settings. The
 * dialog first fills its fields from the current settings. Each button then goes through Escolha,
 * which validates the fields and calls InterpretaBase. "Testar" opens and closes a Conexao with
 * the result. "Salvar" writes Ano, Servidor, Caminho_Base_Dados and, for a server, SO_Servidor to
 * arquivo_ and accepts the dialog.
 */
#include "app/configuracao_base.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <filesystem>

#include "app/principal.h"
#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"
#include "ui/mensagens.h"

namespace gerador {

namespace {

// Shorthand conversions; Qt's fromStdString and toStdString both use UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The last component of `pasta` (either separator), and what comes before it.
std::pair<std::string, std::string> SeparaUltima(std::string pasta) {
  while (pasta.size() > 1 && (pasta.back() == '/' || pasta.back() == '\\')) pasta.pop_back();
  // Trailing separators are removed first, but one character is always kept so "/" survives.
  // Example: "C:\dados\ARQ2024\" gives {"C:\dados\", "ARQ2024"}; "dados" gives {"", "dados"}.
  const size_t p = pasta.find_last_of("/\\");
  if (p == std::string::npos) return {std::string(), pasta};
  return {pasta.substr(0, p + 1), pasta.substr(p + 1)};
}

// The year of a folder named ARQ<ano>; 0 when it is not one.
int AnoDaPasta(const std::string& nome) {
  // The prefix is compared in upper case, so "arq2024" also gives 2024.
  if (nome.size() != 7 || MaiusculasAscii(nome.substr(0, 3)) != "ARQ") return 0;
  int ano = 0;
  // All four characters after the prefix must be consumed, so "ARQ20x4" stops early at the "x" and
  // gives 0.
  const auto [fim, erro] = std::from_chars(nome.data() + 3, nome.data() + 7, ano);
  return erro == std::errc() && fim == nome.data() + 7 ? ano : 0;
}

}  // namespace

// Example: servidor "srv", pasta "/srv/tavo/ARQ2024", ano 2024. There is no backslash, so sep is
// '/'. The last component matches the year, so base is "/srv/tavo/" and banco is
// "srv:/srv/tavo/ARQ2024/TAVO2024.FDB". The pasta "/srv/tavo" gives the same result. With
// "/srv/tavo/ARQ2023" and ano 2024, base becomes "/srv/tavo/ARQ2023/".
BaseEscolhida InterpretaBase(const std::string& servidor, const std::string& pasta, int ano) {
  BaseEscolhida b;
  const bool local = Trim(servidor).empty();
  // A server path counts as Windows when it has a backslash or a drive letter such as "D:". A
  // local path always uses this machine's separator.
  const bool windows = !local && (pasta.find('\\') != std::string::npos || (pasta.size() > 1 && pasta[1] == ':'));
  const char sep = local ? SeparadorLocal() : windows ? '\\' : '/';
  b.soServidor = local ? std::string() : windows ? "WINDOWS" : "LINUX";
  const auto [antes, ultima] = SeparaUltima(Trim(pasta));
  // The year's own folder, or the folder that holds it.
  if (AnoDaPasta(ultima) == ano) {
    b.base = antes;
  } else {
    b.base = antes + ultima;
    // A bare name such as "dados" becomes "dados/". An empty pasta leaves base empty, but Escolha
    // refuses that before calling here.
    if (!b.base.empty() && b.base.back() != '/' && b.base.back() != '\\') b.base.push_back(sep);
  }
  const std::string a = std::to_string(ano);
  b.banco = (local ? std::string() : Trim(servidor) + ":") + b.base + "ARQ" + a + sep + "TAVO" + a + ".FDB";
  return b;
}

TFrmConfiguracaoBase::TFrmConfiguracaoBase(bool primeiraVez, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmConfiguracaoBase"));
  setWindowTitle(QString::fromUtf8("Configuração da base de dados"));
  // The target file is fixed when the dialog opens; LbArquivo shows it and Salvar writes it.
  arquivo_ = Configuracao::ArquivoParaGravar();

  auto* raiz = new QVBoxLayout(this);
  auto* intro = new QLabel(this);
  intro->setWordWrap(true);
  intro->setText(QString::fromUtf8(primeiraVez ? "Bem-vindo ao Gerador CSV. Ainda não há configurações: informe onde está "
                                                 "a base de dados do exercício."
                                               : "Onde está a base de dados do exercício."));
  raiz->addWidget(intro);

  auto* grupo = new QGroupBox(QString::fromUtf8(" Base de dados "), this);
  auto* lg = new QVBoxLayout(grupo);
  RbLocal = new QRadioButton(QString::fromUtf8("Arquivo nesta máquina"), grupo);
  RbLocal->setObjectName(QStringLiteral("RbLocal"));
  lg->addWidget(RbLocal);
  auto* fLocal = new QFormLayout;
  fLocal->setContentsMargins(24, 0, 0, 6);
  auto* linhaLocal = new QHBoxLayout;
  EdPastaLocal = new QLineEdit(grupo);
  EdPastaLocal->setObjectName(QStringLiteral("EdPastaLocal"));
  EdPastaLocal->setMinimumWidth(360);
  BtnProcurar = new QToolButton(grupo);
  BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
  BtnProcurar->setText(QStringLiteral("..."));
  BtnProcurar->setToolTip(QString::fromUtf8("Escolher a pasta"));
  linhaLocal->addWidget(EdPastaLocal, 1);
  linhaLocal->addWidget(BtnProcurar);
  fLocal->addRow(QString::fromUtf8("Pasta da base do exercício:"), linhaLocal);
  lg->addLayout(fLocal);

  RbServidor = new QRadioButton(QString::fromUtf8("Servidor Firebird"), grupo);
  RbServidor->setObjectName(QStringLiteral("RbServidor"));
  lg->addWidget(RbServidor);
  auto* fServ = new QFormLayout;
  fServ->setContentsMargins(24, 0, 0, 0);
  EdServidor = new QLineEdit(grupo);
  EdServidor->setObjectName(QStringLiteral("EdServidor"));
  EdServidor->setPlaceholderText(QString::fromUtf8("nome ou endereço do servidor"));
  EdPastaServidor = new QLineEdit(grupo);
  EdPastaServidor->setObjectName(QStringLiteral("EdPastaServidor"));
  EdPastaServidor->setPlaceholderText(QString::fromUtf8("como o servidor a vê, ex.: /srv/tavo/ARQ2024"));
  fServ->addRow(QString::fromUtf8("Servidor:"), EdServidor);
  fServ->addRow(QString::fromUtf8("Pasta da base no servidor:"), EdPastaServidor);
  lg->addLayout(fServ);
  // The group makes the two radio buttons exclusive, so the toggled signal of RbLocal alone tells
  // which mode is on.
  auto* modo = new QButtonGroup(this);
  modo->addButton(RbLocal);
  modo->addButton(RbServidor);
  raiz->addWidget(grupo);

  auto* fAno = new QFormLayout;
  SpAno = new QSpinBox(this);
  SpAno->setObjectName(QStringLiteral("SpAno"));
  // The same 2000–2099 range limits the year read from the settings and the year taken from a
  // folder name.
  SpAno->setRange(2000, 2099);
  fAno->addRow(QString::fromUtf8("E&xercício:"), SpAno);
  raiz->addLayout(fAno);

  auto* linhaTeste = new QHBoxLayout;
  BtnTestar = new QPushButton(QString::fromUtf8("&Testar conexão"), this);
  BtnTestar->setObjectName(QStringLiteral("BtnTestar"));
  LbResultado = new QLabel(this);
  LbResultado->setObjectName(QStringLiteral("LbResultado"));
  LbResultado->setWordWrap(true);
  LbResultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
  linhaTeste->addWidget(BtnTestar);
  linhaTeste->addWidget(LbResultado, 1);
  raiz->addLayout(linhaTeste);

  LbArquivo = new QLabel(this);
  LbArquivo->setObjectName(QStringLiteral("LbArquivo"));
  LbArquivo->setWordWrap(true);
  LbArquivo->setText(Q("As configurações serão gravadas em " + arquivo_));
  raiz->addWidget(LbArquivo);

  auto* botoes = new QDialogButtonBox(this);
  BtnSalvar = botoes->addButton(QStringLiteral("&Salvar"), QDialogButtonBox::AcceptRole);
  BtnSalvar->setObjectName(QStringLiteral("BtnSalvar"));
  BtnCancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  raiz->addWidget(botoes);

  // The settings in use, when there are any.
  const std::string servidor = Configuracao::Existe() ? Trim(Configuracao::Le("Servidor")) : std::string();
  // Falls back to the current year when there are no settings or Ano is not a number from 2000 to
  // 2099. Example: "1999" or "abc" gives the current year.
  int ano = QDate::currentDate().year();
  if (Configuracao::Existe()) {
    const std::string texto = Trim(Configuracao::Le("Ano"));
    int lido = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lido);
    if (erro == std::errc() && lido >= 2000 && lido <= 2099) ano = lido;
  }
  SpAno->setValue(ano);
  // The field shows base + "ARQ<ano>", the year's folder. InterpretaBase maps that back to the
  // same base when the year is unchanged, so an unedited save writes the same Caminho_Base_Dados.
  const std::string base = Configuracao::Existe() ? Configuracao::Le("Caminho_Base_Dados") : std::string();
  if (servidor.empty()) {
    RbLocal->setChecked(true);
    if (!base.empty()) EdPastaLocal->setText(Q(base + "ARQ" + std::to_string(ano)));
  } else {
    RbServidor->setChecked(true);
    EdServidor->setText(Q(servidor));
    if (!base.empty()) EdPastaServidor->setText(Q(base + "ARQ" + std::to_string(ano)));
  }
  // Called by hand because the toggled connection is made only below, after setChecked has already
  // run.
  AtualizaModo();
  (RbLocal->isChecked() ? EdPastaLocal : EdServidor)->setFocus();

  connect(RbLocal, &QRadioButton::toggled, this, &TFrmConfiguracaoBase::AtualizaModo);
  // A folder named ARQ<ano>, typed or chosen, gives the year.
  for (QLineEdit* e : {EdPastaLocal, EdPastaServidor})
    connect(e, &QLineEdit::textEdited, this, [this](const QString& texto) {
      // Only a year inside the spin box's range is taken. Text that is not an ARQ<ano> folder
      // leaves the year as it is.
      if (const int ano = AnoDaPasta(SeparaUltima(S(texto)).second); ano >= 2000 && ano <= 2099) SpAno->setValue(ano);
    });
  connect(BtnProcurar, &QToolButton::clicked, this, &TFrmConfiguracaoBase::BtnProcurarClick);
  connect(BtnTestar, &QPushButton::clicked, this, &TFrmConfiguracaoBase::BtnTestarClick);
  connect(BtnSalvar, &QPushButton::clicked, this, &TFrmConfiguracaoBase::BtnSalvarClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Enables only the fields of the chosen mode and clears the test result, which referred to the
// previous choice.
void TFrmConfiguracaoBase::AtualizaModo() {
  const bool local = RbLocal->isChecked();
  EdPastaLocal->setEnabled(local);
  BtnProcurar->setEnabled(local);
  EdServidor->setEnabled(!local);
  EdPastaServidor->setEnabled(!local);
  LbResultado->clear();
}

void TFrmConfiguracaoBase::BtnProcurarClick() {
  QFileDialog d(this, QString::fromUtf8("Selecione a pasta da base do exercício (ARQ e o ano)"), EdPastaLocal->text());
  d.setObjectName(QStringLiteral("ProcuraPastaBase"));
  d.setFileMode(QFileDialog::Directory);
  d.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  EdPastaLocal->setText(d.selectedFiles().first());
  // setText does not emit textEdited, so the signal is emitted here to let a chosen ARQ<ano>
  // folder set the year too.
  emit EdPastaLocal->textEdited(EdPastaLocal->text());
}

// The server is checked before the folder. Focus then goes to the field to fill: the local folder,
// the blank server, or the server's folder.
bool TFrmConfiguracaoBase::Escolha(BaseEscolhida& b, std::string& servidor) {
  const bool local = RbLocal->isChecked();
  servidor = local ? std::string() : Trim(S(EdServidor->text()));
  const std::string pasta = Trim(S(local ? EdPastaLocal->text() : EdPastaServidor->text()));
  std::string falta;
  if (!local && servidor.empty()) falta = "Informe o servidor.";
  else if (pasta.empty()) falta = local ? "Escolha a pasta da base do exercício." : "Informe a pasta da base no servidor.";
  if (!falta.empty()) {
    MostraMensagem(this, falta, "Atenção", Icone::Aviso);
    (local ? EdPastaLocal : servidor.empty() ? EdServidor : EdPastaServidor)->setFocus();
    return false;
  }
  b = InterpretaBase(servidor, pasta, SpAno->value());
  return true;
}

// Library errors get their own message text; database errors also get a reason for the label and
// the message box.
bool TFrmConfiguracaoBase::BtnTestarClick() {
  BaseEscolhida b;
  std::string servidor;
  if (!Escolha(b, servidor)) return false;
  LbResultado->setText(QString::fromUtf8("Conectando..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string erro, motivo;
  try {
    Conexao c;
    c.Abre(ParametrosDoBanco(b.banco));
    c.Fecha();
  } catch (const ErroBiblioteca& e) {
    erro = MensagemBiblioteca(e);
  } catch (const ErroBanco& e) {
    erro = e.what();
    motivo = MotivoFalhaConexao(e);  // from Firebird's codes
  } catch (const std::exception& e) {
    erro = e.what();
  }
  // Restored after every handler has run, so the wait cursor never stays on, whatever failed.
  QApplication::restoreOverrideCursor();
  if (erro.empty()) {
    LbResultado->setStyleSheet(QStringLiteral("color: rgb(0,110,0);"));
    LbResultado->setText(Q("Conexão estabelecida com " + b.banco));
    return true;
  }
  LbResultado->setStyleSheet(QStringLiteral("color: rgb(170,0,0);"));
  // The label keeps only the short reason; the message box adds the connection string and the full
  // error.
  LbResultado->setText(Q("Não foi possível conectar" + (motivo.empty() ? std::string(".") : ": " + motivo + ".")));
  MostraMensagem(this,
                 "Não foi possível efetuar a conexão com a base de dados\r\rBase de dados: " + b.banco + "\r" +
                     (motivo.empty() ? std::string() : "Motivo: " + motivo + ".\r") + "\r" + erro,
                 "Erro", Icone::Erro);
  return false;
}

// Runs the same validation as Testar but does not test the connection before writing.
void TFrmConfiguracaoBase::BtnSalvarClick() {
  BaseEscolhida b;
  std::string servidor;
  if (!Escolha(b, servidor)) return;
  std::vector<std::pair<std::string, std::string>> valores{
      {"Ano", std::to_string(SpAno->value())}, {"Servidor", servidor}, {"Caminho_Base_Dados", b.base}};
  // SO_Servidor is written only in server mode; for a local file only the three keys above are
  // passed.
  if (!servidor.empty()) valores.push_back({"SO_Servidor", b.soServidor});
  try {
    Configuracao::Grava(arquivo_, valores);
  } catch (const std::exception& e) {
    // The dialog is not accepted, so it stays open with the user's input.
    MostraMensagem(this, "Não foi possível gravar as configurações em " + arquivo_ + ":\r" + e.what(), "Erro",
                   Icone::Erro);
    return;
  }
  accept();
}

}  // namespace gerador
