/*
 * Builds and shows the program's modal message boxes with Qt. MostraMensagem packs its arguments
 * into a CaixaMensagem and hands it to GanchoMensagens when that is set. Otherwise MontaCaixa
 * fills a QMessageBox, taking the title and icon from CaixaExibida and the line breaks from
 * TextoExibido, and the box runs modally. MostraTrata_Erro shows, in order, each box that
 * Trata_Erro returns for an error text, and asks the event loop to exit with code 1 when any of
 * them is marked to end the program.
 */
#include "ui/mensagens.h"

#include <QApplication>
#include <QAbstractButton>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "data/trata_erros.h"

namespace gerador {

std::function<Resposta(const CaixaMensagem&)> GanchoMensagens;

std::string TextoExibido(const std::string& texto) {
  std::string s;
  s.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r') {
      s.push_back('\n');
      // A CR LF pair counts as one break, so "a\r\nb" becomes "a\nb", while "\r\r" gives two
      // breaks.
      if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else {
      s.push_back(texto[i]);
    }
  }
  return s;
}

const char* const kNomePrograma = "Gerador CSV";

CaixaMensagem CaixaExibida(const CaixaMensagem& c) {
  CaixaMensagem e = c;
  switch (c.icone) {
    case Icone::Nenhum:
    case Icone::Informacao:
      e.icone = Icone::Informacao;
      e.titulo = kNomePrograma;
      break;
    case Icone::Aviso:
    case Icone::Pergunta:
      e.titulo = "Atenção";
      break;
    case Icone::Erro:
      e.titulo = "Erro";
      break;
  }
  return e;
}

void MontaCaixa(QMessageBox& caixa, const CaixaMensagem& c) {
  const CaixaMensagem exibida = CaixaExibida(c);
  switch (exibida.icone) {
    case Icone::Informacao: caixa.setIcon(QMessageBox::Information); break;
    case Icone::Aviso: caixa.setIcon(QMessageBox::Warning); break;
    case Icone::Erro: caixa.setIcon(QMessageBox::Critical); break;
    case Icone::Pergunta: caixa.setIcon(QMessageBox::Question); break;
    case Icone::Nenhum: caixa.setIcon(QMessageBox::NoIcon); break;
  }
  caixa.setWindowTitle(QString::fromStdString(exibida.titulo));
  caixa.setTextFormat(Qt::PlainText);
  caixa.setText(QString::fromStdString(TextoExibido(c.texto)));
  if (c.botoes == Botoes::SimNao) {
    caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    caixa.button(QMessageBox::No)->setText(QString::fromUtf8("&Não"));
    // Only Resposta::Sim makes Yes the default; any other value picks No.
    QAbstractButton* padrao = caixa.button(c.padrao == Resposta::Sim ? QMessageBox::Yes : QMessageBox::No);
    caixa.setDefaultButton(static_cast<QPushButton*>(padrao));
    // Esc always answers No, whatever the default button is.
    caixa.setEscapeButton(caixa.button(QMessageBox::No));
  } else {
    caixa.setStandardButtons(QMessageBox::Ok);
  }
  // A short text would make the box narrower than its title, which the frame then cuts
  // ("Ger… SV"): the box is at least as wide as the title with the frame's buttons.
  if (auto* grade = qobject_cast<QGridLayout*>(caixa.layout())) {
    const int largura = caixa.fontMetrics().horizontalAdvance(caixa.windowTitle()) + 160;
    // The spacer sits in a new last row spanning every column with zero height, so it widens the
    // box without making it taller.
    grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grade->rowCount(), 0, 1,
                   grade->columnCount());
  }
}

Resposta MostraMensagem(QWidget* pai, const std::string& texto, const std::string& titulo, Icone icone,
                        Botoes botoes) {
  // Questions default to "Não". The hook receives the caller's title and icon, not those of
  // CaixaExibida.
  CaixaMensagem c{texto, titulo, icone, botoes, botoes == Botoes::SimNao ? Resposta::Nao : Resposta::Ok};
  if (GanchoMensagens) return GanchoMensagens(c);

  // Centred on the window it speaks about.
  if (!pai) pai = QApplication::activeWindow();
  QMessageBox caixa(pai ? pai->window() : nullptr);
  MontaCaixa(caixa, c);
  // A busy cursor would hide the pointer over the box. An arrow is pushed for the box's lifetime
  // and popped afterwards, which leaves the override stack as it was.
  const bool cursor = QApplication::overrideCursor() != nullptr;
  if (cursor) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int r = caixa.exec();
  if (cursor) QApplication::restoreOverrideCursor();
  // Closing with Esc yields No because No is the escape button.
  if (botoes == Botoes::SimNao) return r == QMessageBox::Yes ? Resposta::Sim : Resposta::Nao;
  return Resposta::Ok;
}

bool MostraTrata_Erro(const std::string& texto) {
  bool finaliza = false;
  for (const CaixaErro& c : Trata_Erro(texto)) {
    // Boxes with a warning icon show as Aviso; every other kind shows as Erro.
    MostraMensagem(nullptr, c.texto, c.titulo, c.icone == IconeCaixa::Aviso ? Icone::Aviso : Icone::Erro);
    if (c.finaliza) {
      finaliza = true;
      // exit only takes effect once control returns to the event loop, so the remaining boxes are
      // still shown.
      QCoreApplication::exit(1);
    }
  }
  return finaliza;
}

}  // namespace gerador
