#include "ui/entidade_controles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include "ui/mensagens.h"
#include "data/texto.h"

namespace gerador {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const QColor kCinza(232, 232, 232);
const QColor kFundoGrade(239, 239, 230);

void Cor(QWidget* w, QPalette::ColorRole papel, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(papel, c);
  w->setPalette(p);
}

QColor CorJanela() { return QApplication::palette().color(QPalette::Base); }
QColor CorBotao() { return QApplication::palette().color(QPalette::Button); }

}  // namespace

// ---------------------------------------------------------------- bound controls

bool ControleDados::Escreve(const Valor& v) {
  if (!ds_ || !ds_->Active() || ds_->IsEmpty()) return false;
  try {
    if (ds_->State() == EstadoDataset::Browse) ds_->Edit();
    ds_->FieldByName(campo_).SetValue(v);
    return true;
  } catch (const std::exception& e) {
    // A column the database lacks: the user is told, and the rest of the window goes on.
    MostraMensagem(nullptr, e.what(), "Erro", Icone::Erro);
    return false;
  }
}

Valor ControleDados::Le() const {
  if (!ds_ || !ds_->Active() || ds_->IsEmpty()) return Valor();
  auto c = ds_->FindField(campo_);
  return c ? c->Value() : Valor();
}

DBEdit::DBEdit(Dataset* ds, const std::string& campo, int tamanho, QWidget* pai)
    : QLineEdit(pai), ControleDados(ds, campo) {
  if (tamanho > 0) setMaxLength(tamanho);
  connect(this, &QLineEdit::textEdited, this, &DBEdit::Editado);
}

void DBEdit::DefineMascara(const QString& mascara, bool pontuacaoGuardada) {
  setInputMask(mascara + QStringLiteral(";_"));
  mascarada_ = true;
  pontuacaoGuardada_ = pontuacaoGuardada;
}

void DBEdit::DefineSoDigitos() {
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void DBEdit::Carrega() {
  carregando_ = true;
  const Valor v = Le();
  std::string t;
  if (!v.Nulo() && ds_) t = ds_->FieldByName(campo_).AsString();  // Le found the field
  setText(Q(t));
  setCursorPosition(0);
  carregando_ = false;
}

Valor DBEdit::ValorDigitado() const {
  const std::string texto = text().toStdString();
  if (!mascarada_) return Trim(texto).empty() ? Valor() : Valor(texto);
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos.push_back(c);
  if (digitos.empty()) return Valor();
  if (!pontuacaoGuardada_) return Valor(digitos);
  std::string exibido = displayText().toStdString();
  for (char& c : exibido)
    if (c == '_') c = ' ';
  return Valor(TrimRight(exibido));
}

void DBEdit::Editado() {
  if (carregando_) return;
  if (maiusculas_) {
    const int cursor = cursorPosition();
    const QString maior = text().toUpper();
    if (maior != text()) {
      carregando_ = true;
      setText(maior);
      setCursorPosition(cursor);
      carregando_ = false;
    }
  }
  Escreve(ValorDigitado());
}

DBDateEdit::DBDateEdit(Dataset* ds, const std::string& campo, QWidget* pai)
    : QDateEdit(pai), ControleDados(ds, campo) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // The lowest date stands for an empty one and shows blank.
  setMinimumDate(QDate(1900, 1, 1));
  setSpecialValueText(QStringLiteral(" "));
  connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::Alterada);
  if (QCalendarWidget* c = calendarWidget()) c->installEventFilter(this);
}

void DBDateEdit::Limpa() { setDate(minimumDate()); }

int DBDateEdit::AnoTrabalho() const {
  const int ano = anoTrabalho_ ? anoTrabalho_() : 0;
  return ano >= 1901 && ano <= 9999 ? ano : QDate::currentDate().year();
}

void DBDateEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
    Limpa();
    return;
  }
  const QString t = e->text();
  const bool digito = t.size() == 1 && t.at(0).isDigit() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (digito && Vazia()) {
    // The blank of an empty date takes no digits: the date starts at the working year, the
    // day selected, and the digits typed fill it part by part.
    setDate(QDate(AnoTrabalho(), 1, 1));
    setCurrentSection(QDateTimeEdit::DaySection);
    setSelectedSection(QDateTimeEdit::DaySection);
    avancou_ = false;
  }
  if (t == QLatin1String("/")) {
    // A part filled by its digits has moved on already; otherwise "/" moves on.
    if (!avancou_ && currentSectionIndex() + 1 < sectionCount()) setCurrentSectionIndex(currentSectionIndex() + 1);
    avancou_ = false;
    return;
  }
  const int antes = currentSectionIndex();
  QDateEdit::keyPressEvent(e);
  avancou_ = digito && currentSectionIndex() != antes;
}

bool DBDateEdit::eventFilter(QObject* o, QEvent* e) {
  // The calendar of an empty date shows the working year, not the blank's 1900.
  if (e->type() == QEvent::Show && o == calendarWidget() && Vazia())
    calendarWidget()->setCurrentPage(AnoTrabalho(), QDate::currentDate().month());
  return QDateEdit::eventFilter(o, e);
}

void DBDateEdit::Carrega() {
  carregando_ = true;
  const Valor v = Le();
  if (v.EhDataHora()) {
    int a, m, d;
    v.Data().Decompoe(a, m, d);
    setDate(QDate(a, m, d));
  } else {
    setDate(minimumDate());
  }
  carregando_ = false;
}

void DBDateEdit::Alterada(QDate d) {
  if (carregando_) return;
  if (d == minimumDate() || !d.isValid())
    Escreve(Valor());
  else
    Escreve(Valor(DataHora::DeData(d.year(), d.month(), d.day())));
}

DBComboBox::DBComboBox(Dataset* ds, const std::string& campo, const QStringList& itens, QWidget* pai)
    : QComboBox(pai), ControleDados(ds, campo) {
  setEditable(false);
  addItems(itens);
  setCurrentIndex(-1);
  connect(this, &QComboBox::activated, this, &DBComboBox::Escolhido);
}

void DBComboBox::Carrega() {
  carregando_ = true;
  const Valor v = Le();
  setCurrentIndex(v.Nulo() ? -1 : findText(Q(Trim(ds_->FieldByName(campo_).AsString()))));
  carregando_ = false;
}

void DBComboBox::Escolhido(int i) {
  if (carregando_) return;
  Escreve(i < 0 ? Valor() : Valor(itemText(i).toStdString()));
}

// ---------------------------------------------------------------- read and edit modes

int Tag(const QObject* o) { return o->property("tag").toInt(); }
void DefineTag(QObject* o, int tag) { o->setProperty("tag", tag); }

namespace {

// The parts of a composite control (the edit inside a date edit, a grid's scroll bars, a
// tab bar's arrows) follow their control; they are not controls of the window.
bool ParteDeOutro(QWidget* w, QWidget* janela) {
  for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
    if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
        qobject_cast<QTabBar*>(p) || qobject_cast<QCalendarWidget*>(p))
      return true;
  return false;
}

void DefineModo(QWidget* janela, bool edicao) {
  const QColor fundo = edicao ? CorJanela() : kCinza;
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (ParteDeOutro(w, janela)) continue;
    if (dynamic_cast<ControleDados*>(w) || qobject_cast<QDateEdit*>(w) || qobject_cast<QDateTimeEdit*>(w)) {
      w->setEnabled(edicao);
      // A field only shown keeps the grey of read mode in edit mode as well.
      auto* e = qobject_cast<QLineEdit*>(w);
      Cor(w, QPalette::Base, e && e->isReadOnly() ? kCinza : fundo);
      // The data stay legible in read mode.
      QPalette p = w->palette();
      for (auto papel : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, papel, QColor(40, 40, 40));
      w->setPalette(p);
      for (QWidget* parte : w->findChildren<QWidget*>()) parte->setPalette(p);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setEnabled(edicao);
      Cor(e, QPalette::Base, fundo);
      e->clear();
    } else if ((qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) && Tag(w) != 99) {
      w->setEnabled(edicao);
      Cor(w, QPalette::Base, fundo);
      if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->clear();
      if (auto* m = qobject_cast<QTextEdit*>(w)) m->clear();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      c->setEnabled(edicao);
      Cor(c, QPalette::Base, fundo);
      if (!edicao) c->setCurrentIndex(-1);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QToolButton*>(w)) {
      w->setEnabled(edicao);
    } else if (auto* g = qobject_cast<QAbstractItemView*>(w)) {
      // Tag 2: a grid edited with the fields; tag 55 and any other: a grid to choose from.
      const bool usavel = Tag(g) == 2 ? edicao : !edicao;
      g->setEnabled(usavel);
      if (Tag(g) == 2)
        Cor(g, QPalette::Base, edicao ? kFundoGrade : CorBotao());
      else if (Tag(g) == 55)
        Cor(g, QPalette::Base, edicao ? kFundoGrade : CorBotao());
      else
        Cor(g, QPalette::Base, edicao ? CorBotao() : kFundoGrade);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      const QString nome = b->objectName().toUpper();
      const bool confirmaCancela = nome == QLatin1String("BTNOK") || nome == QLatin1String("BTNCANCEL");
      const bool tag2 = Tag(b) == 2;
      // BtnOk and BtnCancel work in edit mode, the other buttons in read mode (tag 2 inverts).
      b->setEnabled(confirmaCancela == edicao ? !tag2 : tag2);
    }
  }
}

}  // namespace

void Bloqueia_Campos(QWidget* janela) { DefineModo(janela, false); }
void Desbloqueia_Campos(QWidget* janela) { DefineModo(janela, true); }

}  // namespace gerador
