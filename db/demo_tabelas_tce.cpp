// The court's expense classification for the demo: a small sample of the five code tables
// the import window reads, in the XML data-packet format, in the folder of the court's
// tables (the demo's "TABDEF").
#include <string>

#include "data/configuracao.h"
#include "data/pacote_xml.h"
#include "db/demo.h"

namespace gerador {

namespace {

// Builds a packet in which every value is text: each row's C strings become text Valors in order.
// A row shorter than the field list simply holds fewer values. The field list is moved in.
PacoteDados Tabela(std::vector<DefCampo> campos, const std::vector<std::vector<const char*>>& linhas) {
  PacoteDados p;
  p.campos = std::move(campos);
  for (const auto& l : linhas) {
    Linha r;
    for (const char* v : l) r.push_back(Valor(v));
    p.linhas.push_back(std::move(r));
  }
  return p;
}

// Shorthand for a String field of a given width. Every column of the demo tables uses it, so codes
// such as "3.1.90.11.00" and "90" stay text.
DefCampo Texto(const char* nome, int tamanho) { return {nome, TipoCampo::String, tamanho}; }

}  // namespace

// Extra-budgetary revenue allocations of the demo, for the window that classifies them.
std::string DadosDemoMapeamentos() {
  // Three extra-budgetary items, 9901 to 9903, each with an allocation. Only 9901 carries
  // TIPO_TCE, SUBTIPO_TCE and a description. The allocations of 9902 (entity 1) and 9903 (entity
  // 2) are left without any classification.
  return R"SQL(
INSERT INTO EXTRA (EXTRA, DESCRICAO) VALUES (9901, 'INSS RETIDO DE SERVIDORES');
INSERT INTO EXTRA (EXTRA, DESCRICAO) VALUES (9902, 'ISSQN RETIDO NA FONTE');
INSERT INTO EXTRA (EXTRA, DESCRICAO) VALUES (9903, 'CONSIGNAÇÃO - EMPRÉSTIMOS BANCÁRIOS');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, BALCO, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE)
VALUES (9901, NULL, 1, 'S', '218810100', '01', '0001', 'INSS');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, BALCO) VALUES (9902, NULL, 1, 'S', '218810400');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, BALCO) VALUES (9903, NULL, 2, 'S', '218810900');
)SQL";
}

void EscreveTabelasTceDemo(const std::string& base) {
  // base must already end in the separator, as ConstroiDemo passes it. Nothing in this function
  // creates the TABDEF folder.
  const std::string pasta = base + "TABDEF" + std::string(1, SeparadorLocal());

  // The codes marked Sintética (3.1.90.11.00, 3.3.90.30.00 and 3.3.90.39.00) head the Analítica
  // codes that share their first four parts. Other ".00" codes, such as 3.3.90.36.00, stand alone
  // as Analítica.
  SalvaPacoteXml(pasta + "MG_catec.xml",
                 Tabela({Texto("CODIGO", 20), Texto("DESCRICAO", 240), Texto("TIPO", 15)},
                        {
                            {"3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil", "Sintética"},
                            {"3.1.90.11.01", "Vencimento e Salários", "Analítica"},
                            {"3.1.90.11.05", "Gratificação por Exercício de Cargo", "Analítica"},
                            {"3.1.90.92.00", "Despesas de Exercícios Anteriores", "Analítica"},
                            {"3.3.90.30.00", "Material de Consumo", "Sintética"},
                            {"3.3.90.30.01", "Combustíveis e Lubrificantes Automotivos", "Analítica"},
                            {"3.3.90.30.07", "Gêneros de Alimentação", "Analítica"},
                            {"3.3.90.30.16", "Material de Expediente", "Analítica"},
                            {"3.3.90.36.00", "Outros Serviços de Terceiros - Pessoa Física", "Analítica"},
                            {"3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica", "Sintética"},
                            {"3.3.90.39.05", "Serviços Técnicos Profissionais", "Analítica"},
                            {"3.3.91.39.00", "Outros Serviços de Terceiros - Intraorçamentário", "Analítica"},
                            {"4.4.90.51.00", "Obras e Instalações", "Analítica"},
                            {"4.4.90.52.00", "Equipamentos e Material Permanente", "Analítica"},
                        }));
  SalvaPacoteXml(pasta + "MG_TabCategoria.xml",
                 Tabela({Texto("CATEGORIA", 1), Texto("NOME", 60)},
                        {{"3", "DESPESAS CORRENTES"}, {"4", "DESPESAS DE CAPITAL"}}));
  SalvaPacoteXml(pasta + "MG_TabGrupo.xml",
                 Tabela({Texto("GRUPO", 1), Texto("NOME", 60)},
                        {{"1", "PESSOAL E ENCARGOS SOCIAIS"}, {"3", "OUTRAS DESPESAS CORRENTES"}, {"4", "INVESTIMENTOS"}}));
  SalvaPacoteXml(pasta + "MG_TabElemento.xml",
                 Tabela({Texto("ELEMENTO", 2), Texto("NOME", 60)},
                        {{"11", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
                         {"30", "MATERIAL DE CONSUMO"},
                         {"36", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
                         {"39", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
                         {"51", "OBRAS E INSTALAÇÕES"},
                         {"52", "EQUIPAMENTOS E MATERIAL PERMANENTE"},
                         {"92", "DESPESAS DE EXERCÍCIOS ANTERIORES"}}));
  // The modality name is written as two adjacent literals, which the compiler joins into one
  // string value.
  SalvaPacoteXml(pasta + "MG_TabModalidade.xml",
                 Tabela({Texto("MODALIDADE", 2), Texto("NOME", 60)},
                        {{"90", "APLICAÇÕES DIRETAS"},
                         {"91", "APLICAÇÃO DIRETA DECORRENTE DE OPERAÇÃO ENTRE ÓRGÃOS, FUNDOS E ENTIDADES "
                                "INTEGRANTES DOS ORÇAMENTOS FISCAL E DA SEGURIDADE SOCIAL"}}));
}

}  // namespace gerador
