// LQD.CSV and ALQ.CSV end to end: liquidations of the month and their annulments, with the
// source of funds and the months of earlier-year liquidations of expenses of earlier years.
#include <gtest/gtest.h>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

const char* const kLiquidacoes = R"SQL(
-- An ordinary commitment; an expense of earlier years (element 92 of group 3.1) on a
-- carried-over balance account; an annulment booked against the first ("DA"); one on an
-- extra-budgetary allocation; one of the chamber.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEC, VADEM) VALUES (1, 15, '2012-02-05', 'OR', 10, '3.3.90.30.01', 5000);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEC, VADEM) VALUES (2, 16, '2011-06-10', 'OR', 11, '3.1.90.92.00', 5000);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEC, VADEM, PKEMPA) VALUES (3, 17, '2012-03-01', 'DA', 10, '3.3.90.30.01', -20, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (4, 18, '2012-03-01', 'OR', 12, 10);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (5, 19, '2012-03-01', 'OR', 20, 10);

INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (1, 1, NULL, '2012-03-10', 980.10);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (1, 2, NULL, '2012-03-20', 100);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (1, 3, 1, '2012-03-25', 50);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (1, 4, NULL, '2012-04-01', 1);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 1, NULL, '2011-03-15', 300);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 2, NULL, '2011-03-20', 200);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 3, NULL, '2011-05-02', 75.5);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 4, NULL, '2012-03-05', 40);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 5, NULL, '2012-03-06', 60);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 6, 4, '2012-03-28', 10);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (2, 7, 5, '2012-03-29', 5);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (3, 1, 2, '2012-03-30', 20);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (4, 1, NULL, '2012-03-10', 10);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (4, 2, 1, '2012-03-15', 4);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (5, 1, NULL, '2012-03-10', 10);
)SQL";

class LiquidacoesTest : public ExecucaoMensal {
 protected:
  LiquidacoesTest() : ExecucaoMensal(kLiquidacoes) {}
};

TEST_F(LiquidacoesTest, LiquidacoesDoMesComCompetenciasAnterioresUmaVez) {
  Executa();
  // The expense of earlier years carries the months of its earlier liquidations, once,
  // after its first liquidation of the month.
  EXPECT_EQ(Arquivo("LQD.CSV"), "10;1;02;02001;1;15;05022012;10032012;1;98010;ANA, ORDENADORA;44455566677\r\n"
                                "11;1;100;98010\r\n"
                                "10;1;02;02001;1;15;05022012;20032012;2;10000;ANA, ORDENADORA;44455566677\r\n"
                                "11;1;100;10000\r\n"
                                "10;2;02;03002;2;16;10062011;05032012;4;4000;ANA, ORDENADORA;44455566677\r\n"
                                "11;2;102;4000\r\n"
                                "12;2;3;2011;50000\r\n"
                                "12;2;5;2011;7550\r\n"
                                "10;2;02;03002;2;16;10062011;06032012;5;6000;ANA, ORDENADORA;44455566677\r\n"
                                "11;2;102;6000\r\n");
  EXPECT_TRUE(Log("LQD").empty());
  EXPECT_EQ(Status("LQD.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(Status("LQD.CSV").linhas, "10");
  EXPECT_EQ(ui_.Linha("LQD.CSV")->descricao, "DETALHAMENTO DA LIQUIDAÇÃO DA DESPESA");
}

TEST_F(LiquidacoesTest, CanceladaNoMeioNaoDeixaFiltrosParaAProxima) {
  // Cancelled after the expense of earlier years, whose months are read through a filter.
  ui_.aoProcessar = [&] {
    const LinhaGravada* l = ui_.Linha("LQD.CSV");
    if (l && l->progressoFeito >= 4 && !g_.Cancelado()) g_.BtnFecharClick();
  };
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  for (Dataset* d : {&dm_.cds_aux1, &dm_.cds_aux2, &dm_.cds_aux3, &dm_.cds_aux4, &dm_.cds_aux5, &dm_.cds_aux6,
                     &dm_.cds_dsp, &dm_.cds_rec})
    EXPECT_FALSE(d->Filtered()) << d->Filter();
  // The next run of the same program writes the whole file.
  ui_.aoProcessar = nullptr;
  Executa();
  EXPECT_NE(Arquivo("LQD.CSV").find("12;2;5;2011;7550\r\n"), std::string::npos);
}

TEST_F(LiquidacoesTest, AnulacoesComDataDaLiquidacaoAnulada) {
  Executa();
  // The "DA" annulment of commitment 17 annuls liquidation 2 of commitment 15, which has
  // several liquidations: it names commitment 15 and liquidation 2, each with its own date,
  // as LQD.CSV wrote them. The annulment on the extra-budgetary allocation is left out, as
  // its liquidation is from LQD.CSV.
  EXPECT_EQ(Arquivo("ALQ.CSV"), "10;3;02;02001;15;05022012;20032012;2;30032012;1;1;2000\r\n"
                                "11;3;100;2000\r\n"
                                "10;1;02;02001;15;05022012;10032012;1;25032012;3;1;5000\r\n"
                                "11;1;100;5000\r\n"
                                "10;2;02;03002;16;10062011;05032012;4;28032012;6;2;1000\r\n"
                                "11;2;102;1000\r\n"
                                "12;2;3;2012;1500\r\n"
                                "10;2;02;03002;16;10062011;06032012;5;29032012;7;2;500\r\n"
                                "11;2;102;500\r\n");
  EXPECT_TRUE(Log("ALQ").empty());
  EXPECT_EQ(Status("ALQ.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("ALQ.CSV")->descricao, "DETALHAMENTO DA ANULAÇÃO DA LIQUIDAÇÃO DA DESPESA");
}

TEST_F(LiquidacoesTest, MesSemLiquidacoesDaArquivosVazios) {
  Executa("3");
  for (const char* arquivo : {"LQD.CSV", "ALQ.CSV"}) {
    EXPECT_EQ(Arquivo(arquivo), "") << arquivo;
    EXPECT_EQ(Status(arquivo).imagem, ImagemStatus::SemRegistros) << arquivo;
  }
}

}  // namespace
}  // namespace gerador::teste
