#include "app/principal.h"

#include <algorithm>

#include <cstdio>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/configuracao_base.h"
#include "app/gera_txt_janela.h"
#include "ui/alteracoes.h"
#include "ui/mensagens.h"
#include "app/relatorio_log.h"
#include "config/entidade.h"
#include "config/catec.h"
#include "config/catec_importa.h"
#include "config/config_rec.h"
#include "config/extras.h"
#include "config/fonte_recursos.h"
#include "config/unidade_orcamentaria.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "generation/funcoes.h"

namespace gerador {

namespace {

const char* const kEmpresa = "Quarvela S/C Ltda. - Software";

QPixmap DesenhaBanner() {
  QPixmap p(420, 56);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fundo(0, 0, p.width(), 0);
  fundo.setColorAt(0, QColor(0, 70, 100));
  fundo.setColorAt(1, QColor(0, 128, 128));
  g.fillRect(p.rect(), fundo);
  g.setPen(Qt::white);
  QFont f(QStringLiteral("Arial"), 22, QFont::Bold);
  g.setFont(f);
  g.drawText(QRect(14, 0, 140, p.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TAVO"));
  f.setPointSize(11);
  f.setBold(false);
  g.setFont(f);
  g.drawText(QRect(120, 6, 300, 24), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8("Módulo Gerador CSV"));
  f.setPointSize(8);
  g.setFont(f);
  g.drawText(QRect(120, 28, 300, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("SICOM - TCE/MG"));
  return p;
}

QPushButton* Botao(QWidget* pai, QVBoxLayout* l, const char* nome, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setMinimumHeight(34);
  l->addWidget(b);
  return b;
}

}  // namespace

TFRM_PRINCIPAL::TFRM_PRINCIPAL(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FRM_PRINCIPAL"));
  setWindowTitle(QString::fromUtf8("TAVO 8.0 - MÓDULO GERADOR CSV "));
  resize(1024, 700);

  auto* central = new QWidget(this);
  auto* raiz = new QVBoxLayout(central);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // Top panel: banner on the left, exit button on the right.
  PTopo = new QWidget(central);
  PTopo->setObjectName(QStringLiteral("PTopo"));
  PTopo->setAutoFillBackground(true);
  PTopo->setStyleSheet(QStringLiteral("#PTopo { background: rgb(0,70,100); }"));
  auto* lTopo = new QHBoxLayout(PTopo);
  lTopo->setContentsMargins(0, 0, 8, 0);
  Banner = new QLabel(PTopo);
  Banner->setPixmap(DesenhaBanner());
  SbSobre = new QToolButton(PTopo);
  SbSobre->setObjectName(QStringLiteral("SbSobre"));
  SbSobre->setText(QStringLiteral("Sobre"));
  SbSobre->setToolTip(QString::fromUtf8("Versão do programa"));
  SbSobre->setMinimumSize(64, 36);
  SbSair = new QToolButton(PTopo);
  SbSair->setObjectName(QStringLiteral("SbSair"));
  SbSair->setText(QStringLiteral("Sair"));
  SbSair->setToolTip(QStringLiteral("Sair do sistema"));
  SbSair->setMinimumSize(64, 36);
  lTopo->addWidget(Banner);
  lTopo->addStretch();
  lTopo->addWidget(SbSobre);
  lTopo->addWidget(SbSair);
  raiz->addWidget(PTopo);

  auto* meio = new QHBoxLayout;
  meio->setSpacing(0);

  // Navigation bar: two groups, one open at a time.
  RzGroupBar1 = new QToolBox(central);
  RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
  RzGroupBar1->setFixedWidth(190);
  auto* gGerador = new QWidget;
  auto* lGer = new QVBoxLayout(gGerador);
  SmGeraTXT = Botao(gGerador, lGer, "SmGeraTXT", "Gerador CSV");
  SmLogErros = Botao(gGerador, lGer, "SmLogErros", "Log de Erros");
  lGer->addStretch();
  auto* gConfig = new QWidget;
  auto* lCfg = new QVBoxLayout(gConfig);
  SmEntidades = Botao(gConfig, lCfg, "SmEntidades", "Entidades");
  AdvSmoothButton1 = Botao(gConfig, lCfg, "AdvSmoothButton1", "Código da Receitas ");
  AdvSmoothButton2 = Botao(gConfig, lCfg, "AdvSmoothButton2", "Elemento da Despesa");
  AdvSmoothButton6 = Botao(gConfig, lCfg, "AdvSmoothButton6", "Importa Elem. Desp.");
  AdvSmoothButton3 = Botao(gConfig, lCfg, "AdvSmoothButton3", "Unid. Orçamentária");
  AdvSmoothButton4 = Botao(gConfig, lCfg, "AdvSmoothButton4", "Fonte de Recursos");
  AdvSmoothButton5 = Botao(gConfig, lCfg, "AdvSmoothButton5", "Extras Orçamentárias");
  SmBaseDados = Botao(gConfig, lCfg, "SmBaseDados", "Base de Dados");
  lCfg->addStretch();
  RzGroupBar1->addItem(gGerador, QStringLiteral("Gerador CSV"));
  RzGroupBar1->addItem(gConfig, QString::fromUtf8("Configurações"));
  RzGroupBar1->setCurrentIndex(0);
  meio->addWidget(RzGroupBar1);

  PCenter = new QWidget(central);
  PCenter->setObjectName(QStringLiteral("PCenter"));
  PCenter->setAutoFillBackground(true);
  PCenter->setStyleSheet(QStringLiteral("#PCenter { background: rgb(236,240,244); }"));
  meio->addWidget(PCenter, 1);
  Mdi = new QMdiArea(central);
  Mdi->setObjectName(QStringLiteral("Mdi"));
  Mdi->hide();
  meio->addWidget(Mdi, 1);
  raiz->addLayout(meio, 1);
  setCentralWidget(central);

  // Status bar.
  StsMain = new QStatusBar(this);
  StsMain->setObjectName(QStringLiteral("StsMain"));
  textoRolante_ = QString::fromUtf8(kEmpresa) + QStringLiteral("          ");
  PainelRolante = new QLabel(textoRolante_, StsMain);
  PainelRolante->setMinimumWidth(260);
  Exerc = new QLabel(StsMain);
  Exerc->setObjectName(QStringLiteral("Exerc"));
  Exerc->setMinimumWidth(60);
  Exerc->setAlignment(Qt::AlignCenter);
  Relogio = new QLabel(StsMain);
  Relogio->setMinimumWidth(140);
  Relogio->setAlignment(Qt::AlignCenter);
  vrs = new QLabel(StsMain);
  vrs->setObjectName(QStringLiteral("vrs"));
  vrs->setMinimumWidth(110);
  PainelFinal = new QLabel(QString::fromUtf8(kEmpresa), StsMain);
  StsMain->addWidget(PainelRolante, 1);
  StsMain->addPermanentWidget(Exerc);
  StsMain->addPermanentWidget(Relogio);
  StsMain->addPermanentWidget(vrs);
  StsMain->addPermanentWidget(PainelFinal);
  setStatusBar(StsMain);
  vrs->setText(QString::fromStdString("Vrs." + Versao_Programa()));

  AtualizaRelogio();
  connect(&relogio_, &QTimer::timeout, this, &TFRM_PRINCIPAL::AtualizaRelogio);
  relogio_.start(1000);
  connect(&rolagem_, &QTimer::timeout, this, &TFRM_PRINCIPAL::RolaTexto);
  rolagem_.start(250);

  connect(SmGeraTXT, &QPushButton::clicked, this, &TFRM_PRINCIPAL::SmGeraTXTClick);
  connect(SmLogErros, &QPushButton::clicked, this, &TFRM_PRINCIPAL::SmLogErrosClick);
  connect(SmEntidades, &QPushButton::clicked, this, &TFRM_PRINCIPAL::SmEntidadesClick);
  connect(SbSair, &QToolButton::clicked, this, &TFRM_PRINCIPAL::SbSairClick);
  connect(SbSobre, &QToolButton::clicked, this, &TFRM_PRINCIPAL::SbSobreClick);
  connect(SmBaseDados, &QPushButton::clicked, this, &TFRM_PRINCIPAL::SmBaseDadosClick);
  connect(AdvSmoothButton1, &QPushButton::clicked, this, [this] { AbreConfiguracao<Tfrm_config_rec>(); });
  connect(AdvSmoothButton2, &QPushButton::clicked, this, [this] { AbreConfiguracao<TFrm_Catec>(); });
  connect(AdvSmoothButton6, &QPushButton::clicked, this, [this] { AbreConfiguracao<Tfrm_catec_importa>(); });
  connect(AdvSmoothButton3, &QPushButton::clicked, this, [this] { AbreConfiguracao<Tfrm_unidadeorcamentaria>(); });
  connect(AdvSmoothButton4, &QPushButton::clicked, this, [this] { AbreConfiguracao<Tfrm_fonterecursos>(); });
  connect(AdvSmoothButton5, &QPushButton::clicked, this, [this] { AbreConfiguracao<Tfrm_extras>(); });
}

TFRM_PRINCIPAL::~TFRM_PRINCIPAL() {
  // Child windows go before the frame they live in.
  if (filha_) delete filha_.data();
}

void TFRM_PRINCIPAL::AtualizaRelogio() {
  Relogio->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

void TFRM_PRINCIPAL::RolaTexto() {
  if (textoRolante_.isEmpty()) return;
  textoRolante_ = textoRolante_.mid(1) + textoRolante_.left(1);
  PainelRolante->setText(textoRolante_);
}

void TFRM_PRINCIPAL::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!mostrado_) {
    mostrado_ = true;
    // Connects once the event loop runs, so that a missing client library can end it.
    QTimer::singleShot(0, this, &TFRM_PRINCIPAL::FormShow);
  }
}

// The connection's failure as the user reads it: the settings file in use, the database it
// names and why Firebird refused it (its own text beneath, for whoever supports the site).
std::string MensagemFalhaConexao(const std::string& erroBanco, const std::string& motivo) {
  std::string texto = "Não foi possível efetuar a conexão com a base de dados\r\r";
  const std::string ini = Configuracao::Arquivo();
  if (!Configuracao::Existe()) {
    const auto candidatos = Configuracao::Candidatos();
    if (std::find(candidatos.begin(), candidatos.end(), ini) == candidatos.end())
      return texto + "Arquivo de configuração não encontrado: " + ini;
    // No file named: every place looked in, in the order of the search.
    texto += "Arquivo de configuração tavo.ini não encontrado. Procurado, nesta ordem, em:";
    for (size_t i = 0; i < candidatos.size(); ++i) texto += "\r" + std::to_string(i + 1) + ". " + candidatos[i];
    return texto;
  }
  texto += "Arquivo de configuração: " + ini + "\r";
  if (DM) texto += "Base de dados: " + DM->ConexaoBeforeConnect().banco + "\r";
  if (!motivo.empty()) texto += "Motivo: " + motivo + ".\r";
  if (!erroBanco.empty()) texto += "\r" + erroBanco;
  return texto;
}

void TFRM_PRINCIPAL::FormShow() {
  if (!DM) return;
  // No settings anywhere (and none named): the first start, where the user says where the
  // database is. Cancelled, the program goes on as without settings.
  if (!configuracaoOferecida_ && !Configuracao::Nomeado() && !Configuracao::Existe()) {
    configuracaoOferecida_ = true;
    AbreConfiguracaoBase(true);
    return;
  }
  try {
    if (!DM->Conexao.Conectada()) DM->Conecta();
  } catch (const ErroBiblioteca& e) {
    MostraMensagem(this, MensagemBiblioteca(e), "Erro na Base de Dados", Icone::Erro);
    finalizar_ = true;
    QCoreApplication::exit(1);
    return;
  } catch (const std::exception& e) {
    // The reason from Firebird's codes, when the database gave them.
    const auto* banco = dynamic_cast<const ErroBanco*>(&e);
    const std::string texto = MensagemFalhaConexao(e.what(), banco ? MotivoFalhaConexao(*banco) : std::string());
    std::fprintf(stderr, "%s\n", TextoExibido(texto).c_str());
    MostraMensagem(this, texto, "", Icone::Nenhum);
  }
  if (DM->Conexao.Conectada()) {
    try {
      if (!DM->CdsCliente.Active()) DM->CdsCliente.Open();
      Exerc->setText(QString::fromStdString(DM->CdsCliente.FieldByName("MEXER").AsString()));
    } catch (const std::exception& e) {
      MostraMensagem(this, e.what(), "Erro", Icone::Erro);
    }
  }
  vrs->setText(QString::fromStdString("Vrs." + Versao_Programa()));
}

QWidget* TFRM_PRINCIPAL::JanelaFilha() const { return filha_ ? filha_->widget() : nullptr; }

bool TFRM_PRINCIPAL::ExecucaoEmAndamento() const {
  auto* g = qobject_cast<TFRM_GERA_TXT*>(JanelaFilha());
  return g && g->EmExecucao();
}

bool TFRM_PRINCIPAL::AbreJanela(QWidget* janela) {
  // The run on the stack belongs to the current child window: it is not freed under it.
  // Typed work of the current child window goes only once the user chose to discard it.
  if (ExecucaoEmAndamento() || !LiberaFilha()) {
    delete janela;
    return false;
  }
  PCenter->hide();
  Mdi->show();
  if (filha_) {
    if (filha_->isVisible()) filha_->close();
    delete filha_.data();
  }
  setUpdatesEnabled(false);
  auto* sub = Mdi->addSubWindow(janela, Qt::SubWindow | Qt::FramelessWindowHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  filha_ = sub;
  sub->showMaximized();
  setUpdatesEnabled(true);
  return true;
}

bool TFRM_PRINCIPAL::LiberaFilha() { return PodeDescartar(JanelaFilha()); }

void TFRM_PRINCIPAL::SmGeraTXTClick() {
  if (ExecucaoEmAndamento() || !LiberaFilha()) return;
  auto* janela = new TFRM_GERA_TXT;
  connect(janela, &TFRM_GERA_TXT::ExecucaoAlterada, this, &TFRM_PRINCIPAL::ExecucaoAlterada);
  AbreJanela(janela);
}

void TFRM_PRINCIPAL::SmLogErrosClick() {
  if (ExecucaoEmAndamento()) return;
  gerador::SmLogErrosClick(this);
}

void TFRM_PRINCIPAL::SmEntidadesClick() {
  if (ExecucaoEmAndamento() || !LiberaFilha()) return;
  AbreJanela(new TFrmEntidade);
}

void TFRM_PRINCIPAL::SbSairClick() { close(); }

void TFRM_PRINCIPAL::SmBaseDadosClick() {
  if (ExecucaoEmAndamento() || !LiberaFilha()) return;
  if (filha_) delete filha_.data();
  Mdi->hide();
  PCenter->show();
  AbreConfiguracaoBase(false);
}

void TFRM_PRINCIPAL::AbreConfiguracaoBase(bool primeiraVez) {
  auto* janela = new TFrmConfiguracaoBase(primeiraVez, this);
  janela->setAttribute(Qt::WA_DeleteOnClose);
  connect(janela, &QDialog::finished, this, [this, primeiraVez](int r) {
    if (r != QDialog::Accepted && !primeiraVez) return;
    // The new settings name another database: connected again from them.
    if (r == QDialog::Accepted && DM) {
      DM->CdsCliente.Close();
      DM->Conexao.Fecha();
    }
    FormShow();
  });
  janela->open();
}

void TFRM_PRINCIPAL::SbSobreClick() {
  MostraMensagem(this,
                 "Gerador CSV — SICOM\rVersão " + Versao_Programa() +
                     "\rSICOM Versão Layout 1.7.1\r\r" + kEmpresa,
                 "Sobre", Icone::Informacao);
}

void TFRM_PRINCIPAL::ExecucaoAlterada(bool executando) {
  RzGroupBar1->setEnabled(!executando);
  // A box opened now would hold the run (it runs on this thread) until it closed: "Sobre"
  // and "Sair" wait for the run's end; Cancelar of the generation stops the run.
  SbSobre->setEnabled(!executando);
  SbSair->setEnabled(!executando);
  // The run the user cancelled to leave has stopped: the program closes once the run has
  // left the stack.
  if (!executando && fecharAoTerminar_) QTimer::singleShot(0, this, &QWidget::close);
}

void TFRM_PRINCIPAL::SinalDeEncerramento() {
  if (auto* g = qobject_cast<TFRM_GERA_TXT*>(JanelaFilha()); g && g->EmExecucao()) {
    g->BtnFecharClick();
    return;
  }
  close();
}

void TFRM_PRINCIPAL::closeEvent(QCloseEvent* e) {
  // The program does not end under a running generation: the user is asked whether to
  // cancel it and leave.
  if (ExecucaoEmAndamento()) {
    e->ignore();
    if (fecharAoTerminar_) {
      // Already cancelled: closes as soon as the run has stopped.
      QTimer::singleShot(50, this, &QWidget::close);
      return;
    }
    if (MostraMensagem(this, "Há uma geração de arquivos em andamento.\rDeseja cancelar a geração e sair?",
                       "Atenção", Icone::Pergunta, Botoes::SimNao) != Resposta::Sim)
      return;
    // The question was shown while the run went on: it may have ended meanwhile.
    if (auto* g = qobject_cast<TFRM_GERA_TXT*>(JanelaFilha()); g && g->EmExecucao()) {
      fecharAoTerminar_ = true;
      g->BtnFecharClick();
    } else {
      QTimer::singleShot(0, this, &QWidget::close);
    }
    return;
  }
  // Nor does it end over typed work not saved, unless the user chose to discard it.
  if (!LiberaFilha()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}

}  // namespace gerador
