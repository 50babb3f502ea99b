/*
 * A dialog that shows the output folder's history summary in a nine-column read-only grid, one row
 * per archive in the summary's order. Atualiza rebuilds the grid and `resumo_` together, so the
 * grid's row number is the index into `resumo_.arquivos` that Selecionado relies on. Marking an
 * archive as sent writes the record through MarcaEnviado and then reads the whole history again.
 * Comparing hands the selected archive's path, the folder joined with its recorded name, to the
 * comparison window.
 */
#include "app/historico_janela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "app/comparar_janela.h"
#include "generation/historico.h"
#include "ui/mensagens.h"

namespace gerador {

std::function<std::string(QWidget*)> GanchoRecibo;

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFRM_HISTORICO::TFRM_HISTORICO(std::string pasta, QWidget* pai) : QDialog(pai), pasta_(std::move(pasta)) {
  setObjectName(QStringLiteral("TFRM_HISTORICO"));
  setWindowTitle(QString::fromUtf8("Histórico da pasta ") + U(pasta_));
  auto* raiz = new QVBoxLayout(this);
  grade = new QTableWidget(this);
  grade->setObjectName(QStringLiteral("grade"));
  // The count must match the nine header labels and the nine entries of `valores` in Atualiza.
  grade->setColumnCount(9);
  grade->setHorizontalHeaderLabels({QString::fromUtf8("Arquivo"), QString::fromUtf8("Entidade"), QString::fromUtf8("Mês"),
                                    QString::fromUtf8("Última geração"), QString::fromUtf8("Situação"),
                                    QString::fromUtf8("Conferência"), QString::fromUtf8("Enviado"),
                                    QString::fromUtf8("Recibo"), QString::fromUtf8("Alterado após o envio")});
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->verticalHeader()->hide();
  grade->horizontalHeader()->setStretchLastSection(true);
  raiz->addWidget(grade);
  auto* rodape = new QHBoxLayout;
  BtnEnviado = new QPushButton(QString::fromUtf8("&Marcar como enviado…"), this);
  BtnComparar = new QPushButton(QString::fromUtf8("C&omparar com o enviado…"), this);
  BtnFechar = new QPushButton(QString::fromUtf8("&Fechar"), this);
  rodape->addWidget(BtnEnviado);
  rodape->addWidget(BtnComparar);
  rodape->addStretch();
  rodape->addWidget(BtnFechar);
  raiz->addLayout(rodape);
  connect(BtnEnviado, &QPushButton::clicked, this, &TFRM_HISTORICO::MarcaEnviadoClick);
  connect(BtnComparar, &QPushButton::clicked, this, &TFRM_HISTORICO::CompararClick);
  connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
  resize(1000, 420);
  Atualiza();
}

void TFRM_HISTORICO::Atualiza() {
  resumo_ = LeResumoHistorico(pasta_);
  // Emptied first, so each refresh replaces the rows instead of adding to them.
  grade->setRowCount(0);
  for (const auto& a : resumo_.arquivos) {
    const int l = grade->rowCount();
    grade->insertRow(l);
    const std::string conferencia =
        a.gerado.empty() ? "" : a.conferidoLimpo ? "limpa" : "com inconsistências";
    const std::string valores[] = {a.arquivo,
                                   a.documento >= 0 ? std::to_string(a.entidade) : "",
                                   a.mes,
                                   DataHistorico(a.ultimaExecucao),
                                   a.situacao,
                                   conferencia,
                                   a.enviado.empty() ? "não" : DataHistorico(a.enviado),
                                   a.recibo,
                                   a.enviado.empty() ? "" : a.AlteradoDepoisDoEnvio() ? "sim" : "não"};
    for (int c = 0; c < 9; ++c) grade->setItem(l, c, new QTableWidgetItem(U(valores[c])));
  }
  grade->resizeColumnsToContents();
  // The first row is selected so that both buttons act on a row at once.
  if (grade->rowCount() > 0) grade->selectRow(0);
}

const ArquivoNoHistorico* TFRM_HISTORICO::Selecionado() const {
  const int l = grade->currentRow();
  // nullptr when nothing is current (row -1) or the row lies outside the summary.
  return l >= 0 && l < static_cast<int>(resumo_.arquivos.size()) ? &resumo_.arquivos[static_cast<size_t>(l)] : nullptr;
}

void TFRM_HISTORICO::MarcaEnviadoClick() {
  const ArquivoNoHistorico* a = Selecionado();
  if (a == nullptr) return;
  const std::string arquivo = (std::filesystem::path(pasta_) / a->arquivo).string();
  std::string recibo;
  if (GanchoRecibo) {
    recibo = GanchoRecibo(this);
    // "\x01" is the hook's way of saying the box was cancelled: nothing is marked.
    if (recibo == "\x01") return;
  } else {
    bool ok = false;
    const QString r = QInputDialog::getText(this, QString::fromUtf8("Enviado ao Tribunal"),
                                            QString::fromUtf8("Número do recibo do Tribunal para ") + U(a->arquivo) + ":",
                                            QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    // Trimmed; a box confirmed blank still marks the archive, with an empty receipt.
    recibo = r.trimmed().toStdString();
  }
  // No wait for a run that holds the folder: the user tries again once it ends.
  const std::string erro = MarcaEnviado(arquivo, recibo, 0);
  if (!erro.empty()) {
    MostraMensagem(this, erro, "Atenção", Icone::Aviso, Botoes::Ok);
    return;
  }
  // Atualiza selects row 0 again, so the user's row is remembered and restored afterwards.
  const int linha = grade->currentRow();
  Atualiza();
  grade->selectRow(linha);
}

void TFRM_HISTORICO::CompararClick() {
  const ArquivoNoHistorico* a = Selecionado();
  if (a == nullptr) return;
  ComparaComEnviadoNaJanela(this, (std::filesystem::path(pasta_) / a->arquivo).string());
}

}  // namespace gerador
