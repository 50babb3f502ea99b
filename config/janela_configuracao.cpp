/*
 * Implements the shared configuration frame, its two window families and the helpers they use
 * around a save. Each window's layout is a vertical column built in call order: title bar,
 * whatever the subclass adds, footer, then button bar. On show, FormShow reads the rows through
 * the subclass's LeRegras and refreshes the grid; the save buttons run Confirma or Grava inside an
 * EsperaResponsiva and report through MostraConfirmacao or MostraGravacao. Discarding ends the
 * grid's open cell, drops the dataset's pending changes and reads it again on the same row.
 */
#include "config/janela_configuracao.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "config/pesquisa_tce.h"
#include "data/dm.h"
#include "ui/barra_titulo.h"
#include "ui/grade_dataset.h"
#include "ui/mensagens.h"

namespace gerador {

// Only std::exception and its subclasses are caught; anything else still leaves through the
// caller.
bool Tenta(QWidget* sobre, const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const std::exception& e) {
    MostraMensagem(sobre, e.what(), "Erro", Icone::Erro);
    return false;
  }
}

EsperaResponsiva::EsperaResponsiva() {
  // The cursor is set first and restored in the destructor, so the pair holds even when no session
  // opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Without a data module there is no connection to watch: only the busy cursor shows.
  if (!DM) return;
  try {
    // The callback runs while the statements wait; leaving user input out keeps a second click
    // from starting another save.
    sessao_ = std::make_unique<Conexao::Sessao>(
        DM->Conexao, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  } catch (const std::exception&) {
    // A session already open (a run's) keeps its own watch: the save waits as before.
  }
}

EsperaResponsiva::~EsperaResponsiva() {
  // The session ends before the cursor is restored, so the busy cursor stays until the wait is
  // over.
  sessao_.reset();
  QApplication::restoreOverrideCursor();
}

namespace {

// A row held by another user past the wait: one notice, the changes kept for the next try.
bool MostraEmUso(QWidget* pai, const ResultadoGravacao& r) {
  if (!r.emUso) return false;
  MostraMensagem(pai, kRegistroEmUso, "Atenção", Icone::Aviso);
  return true;
}

}  // namespace

// Rows another user changed since they were read: one box naming them.
bool MostraAlteradas(QWidget* pai, const ResultadoGravacao& r) {
  const std::string texto = MensagemAlteradasPorOutro(r);
  if (texto.empty()) return false;
  MostraMensagem(pai, texto, "Erro", Icone::Erro);
  return true;
}

void MostraGravacao(QWidget* pai, const ResultadoGravacao& r) {
  // A locked row or rows changed by another user each give their own box and stop the report,
  // before any general error text.
  if (MostraEmUso(pai, r) || MostraAlteradas(pai, r)) return;
  if (!r.erro.empty()) {
    MostraMensagem(pai, r.erro, "", Icone::Nenhum);
    return;
  }
  // The first refusal MostraTrata_Erro handles ends the report; when none is handled and the save
  // did not commit, nothing more is shown.
  for (const auto& m : r.recusas)
    if (MostraTrata_Erro(m)) return;
  if (r.confirmada) MostraMensagem(pai, "Alteração Salva Com Sucesso!", "", Icone::Nenhum);
}

void MostraConfirmacao(QWidget* pai, const ResultadoGravacao& r, bool trataErro) {
  if (MostraEmUso(pai, r) || MostraAlteradas(pai, r)) return;
  if (r.confirmada) {
    MostraMensagem(pai, "Salvo com sucesso!", "", Icone::Informacao);
    return;
  }
  if (trataErro)
    for (const auto& m : r.recusas)
      if (MostraTrata_Erro(m)) return;
  // Without a commit, a non-empty error text gets its own box before the general failure box, so
  // the user may see two.
  if (!r.erro.empty()) MostraMensagem(pai, r.erro, "Erro", Icone::Erro);
  MostraMensagem(pai, "Erro ao Gravar o Registro!", "Erro", Icone::Erro);
}

void DescartaERele(Dataset& ds, const std::function<void()>& le) {
  // Cancel ends the row being edited; CancelUpdates drops the cached changes, and only runs while
  // the dataset is open.
  ds.Cancel();
  if (ds.Active()) ds.CancelUpdates();
  // Read again: what another user saved meanwhile shows, and a new change is saved over it.
  const int linha = ds.Active() ? ds.RecNo() : 0;
  ds.Close();
  try {
    le();
  } catch (const std::exception&) {
    // The window keeps its rows closed; showing it again reads them, and says why not.
  }
  // The row comes back only if it still exists: on row 5 with 3 rows read back, the cursor stays
  // where the read left it.
  if (linha > 0 && ds.Active() && linha <= ds.RecordCount()) ds.SetRecNo(linha);
}

void OrdenaPelaColuna(GradeDataset* grade, int coluna, const std::function<void(const std::string&)>& ordena) {
  const auto& c = grade->Modelo()->Colunas();
  // A column outside the model, such as -1, does nothing.
  if (coluna < 0 || coluna >= static_cast<int>(c.size())) return;
  ordena(c[coluna].campo);
  // The model reloads the sorted rows and the cursor returns to the first one.
  grade->Modelo()->Recarrega();
  grade->VaiPara(0);
}

// ------------------------------------------------------------------ frame

JanelaConfiguracao::JanelaConfiguracao(QWidget* parent, const QString& nome, const QString& titulo)
    : QWidget(parent) {
  setObjectName(nome);
  raiz_ = new QVBoxLayout(this);
  // No margins, so the title bar runs to the window's edges.
  raiz_->setContentsMargins(0, 0, 0, 0);
  Titulo = BarraTitulo(titulo, this);
  raiz_->addWidget(Titulo);
}

QPushButton* JanelaConfiguracao::Botao(const QString& texto, const QString& nome) {
  auto* b = new QPushButton(texto, this);
  b->setObjectName(nome);
  return b;
}

QLabel* JanelaConfiguracao::AdicionaRodape(const QString& texto) {
  auto* l = new QLabel(texto, this);
  l->setObjectName(QStringLiteral("Rodape"));
  raiz_->addWidget(l);
  return l;
}

void JanelaConfiguracao::AdicionaBotoes(QPushButton* confirma, QPushButton* fecha, QWidget* esquerda) {
  auto* barra = new QHBoxLayout;
  barra->setContentsMargins(8, 4, 8, 8);
  // With no widget on the left, a stretch pushes the two buttons to the right end.
  if (esquerda)
    barra->addWidget(esquerda, 1);
  else
    barra->addStretch();
  barra->addWidget(confirma);
  barra->addWidget(fecha);
  raiz_->addLayout(barra);
}

void JanelaConfiguracao::AdicionaEsc() {
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("AtalhoEsc"));
  // The shortcut fires while focus is anywhere inside this window, not only on the window itself.
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  connect(esc, &QShortcut::activated, this, [this] { PodeDescartar(this); });
}

void JanelaConfiguracao::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, such as restoring a minimized window;
  // only a show the program asks for reads the rows again.
  if (!e->spontaneous()) FormShow();
}

// ------------------------------------------------------------------ mapping windows

JanelaMapeamento::JanelaMapeamento(QWidget* parent, const QString& nome, const QString& titulo,
                                   Qt::Key teclaPesquisa, bool trataErro)
    : JanelaConfiguracao(parent, nome, titulo), teclaPesquisa_(teclaPesquisa), trataErro_(trataErro) {}

void JanelaMapeamento::Completa(const QString& rodape) {
  // Must run after DbgFichas exists, since its key signal is connected here.
  connect(DbgFichas, &GradeDataset::TeclaPressionada, this, &JanelaMapeamento::DbgFichasKeyDown);
  Rodape = AdicionaRodape(rodape);
  BtnConfirma = Botao(QStringLiteral("&Confirmar"), QStringLiteral("BtnConfirma"));
  BtnFechar = Botao(QStringLiteral("&Fechar"), QStringLiteral("BtnFechar"));
  AdicionaBotoes(BtnConfirma, BtnFechar);
  connect(BtnConfirma, &QPushButton::clicked, this, &JanelaMapeamento::BtnConfirmaClick);
  connect(BtnFechar, &QPushButton::clicked, this, &JanelaMapeamento::BtnFecharClick);
  AdicionaEsc();
}

void JanelaMapeamento::FormShow() {
  Tenta(this, [this] { LeRegras(); });
  DbgFichas->Atualiza();
}

void JanelaMapeamento::DbgFichasKeyDown(QKeyEvent* e) {
  if (e->key() == teclaPesquisa_) {
    // Accepting the key keeps the grid from handling it as well.
    e->accept();
    AbrePesquisa();
  } else if (e->key() == Qt::Key_Delete) {
    e->accept();
    Tenta(this, [this] {
      // The grid is redrawn only when ApagaCodigo reports it emptied a code; a throw goes to an
      // error box.
      if (ApagaCodigo()) DbgFichas->Atualiza();
    });
  }
}

void JanelaMapeamento::LigaPesquisa(PesquisaTceJanela* pesquisa,
                                    std::function<std::optional<AvisoTransferencia>(PesquisaTce&)> transfere) {
  pesquisa_ = pesquisa;
  pesquisa->aoTransferir = [this, transfere = std::move(transfere)] {
    // pesquisa_ is a QPointer: once the search window is destroyed it reads null and the transfer
    // does nothing.
    if (!pesquisa_) return;
    try {
      // A returned notice leaves the row as it was and skips the refresh; an exception is reported
      // and the grid is still refreshed.
      if (auto aviso = transfere(pesquisa_->pesquisa)) {
        MostraMensagem(pesquisa_, aviso->texto, aviso->titulo, Icone::Informacao);
        return;
      }
    } catch (const std::exception& e) {
      MostraMensagem(pesquisa_, e.what(), "Erro", Icone::Erro);
    }
    DbgFichas->Atualiza();
  };
}

void JanelaMapeamento::MostraPesquisa(const std::string& arquivo) {
  // pesquisa_ is used unchecked, so LigaPesquisa must have run first; if loading throws, the
  // search window stays hidden.
  if (!Tenta(this, [this, &arquivo] { pesquisa_->Carrega(arquivo); })) return;
  pesquisa_->show();
  pesquisa_->raise();
}

void JanelaMapeamento::BtnConfirmaClick() {
  ResultadoGravacao r;
  {
    EsperaResponsiva espera;
    r = Confirma();
  }
  MostraConfirmacao(this, r, trataErro_);
  DbgFichas->Atualiza();
}

void JanelaMapeamento::BtnFecharClick() {
  if (PodeDescartar(this)) FechaJanela(this);
}

bool JanelaMapeamento::AlteracoesPendentes() const {
  // Editado is not const, hence the cast; a cell still open in the grid also counts as pending.
  auto* eu = const_cast<JanelaMapeamento*>(this);
  return TemPendencias(eu->Editado()) || (DbgFichas && DbgFichas->Editando());
}

void JanelaMapeamento::DescartaAlteracoes() {
  // The open cell is dropped before the dataset is re-read, and the grid is redrawn only after the
  // read.
  if (DbgFichas) DbgFichas->DescartaEdicao();
  DescartaERele(Editado(), [this] { LeRegras(); });
  if (DbgFichas) DbgFichas->Atualiza();
}

void JanelaMapeamento::closeEvent(QCloseEvent* e) {
  // The search window closes together with this one.
  if (pesquisa_) pesquisa_->close();
  QWidget::closeEvent(e);
}

// ------------------------------------------------------------------ relationship windows

void JanelaRelacionamento::AdicionaBotoesOkCancelar() {
  btnOK = Botao(QStringLiteral("&OK"), QStringLiteral("btnOK"));
  btncancelar = Botao(QStringLiteral("&Cancelar"), QStringLiteral("btncancelar"));
  AdicionaBotoes(btnOK, btncancelar);
  connect(btnOK, &QPushButton::clicked, this, &JanelaRelacionamento::btnOKClick);
  connect(btncancelar, &QPushButton::clicked, this, &JanelaRelacionamento::btncancelarClick);
  AdicionaEsc();
}

bool JanelaRelacionamento::AlteracoesPendentes() const {
  auto* eu = const_cast<JanelaRelacionamento*>(this);
  return TemPendencias(eu->Editado()) || (DBGrid1 && DBGrid1->Editando());
}

void JanelaRelacionamento::DescartaAlteracoes() {
  if (DBGrid1) DBGrid1->DescartaEdicao();
  DescartaERele(Editado(), [this] { LeRegras(); });
  if (DBGrid1) DBGrid1->Atualiza();
}

void JanelaRelacionamento::EscClick() { PodeDescartar(this); }

void JanelaRelacionamento::EditaConferindo(ModeloDataset* modelo, ValorConferido (*confere)(const std::string&),
                                           std::function<void(const std::string&)> define) {
  // The column index is ignored: every cell edited through this model passes the same check.
  modelo->aoEditar = [modelo, confere, define = std::move(define)](int, const std::string& texto) {
    ValorConferido v = confere(texto);
    if (!v.mensagem.empty()) modelo->MensagemDaCelula(v.mensagem, "", Icone::Nenhum);
    if (!v.recusado) define(v.valor);
  };
}

void JanelaRelacionamento::FormShow() {
  Tenta(this, [this] { LeRegras(); });
  DBGrid1->Atualiza();
}

void JanelaRelacionamento::btnOKClick() {
  // Ends a cell still open in the grid before Grava works on the dataset.
  DBGrid1->EncerraEdicao();
  ResultadoGravacao r;
  {
    EsperaResponsiva espera;
    r = Grava();
  }
  // The result is reported after the wait has ended, under the normal cursor.
  MostraGravacao(this, r);
  DBGrid1->Atualiza();
}

void JanelaRelacionamento::btncancelarClick() {
  if (PodeDescartar(this)) FechaJanela(this);
}

}  // namespace gerador
