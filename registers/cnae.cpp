#include "registers/cnae.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "core/estruturas.h"
#include "core/padroes.h"
#include "platform/db/datasource.h"
#include "registers/cadastros_comum.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "registers/emuso.h"
#include "uikit/kitmaskedits.h"

namespace {
const QString kMascaraCnae = QStringLiteral("9999\\-9\\/99;0;_");
}

TfrmCnaefCad::TfrmCnaefCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Cadastro - C.N.A.E.F."));
  ConsultaCodigo = {DiretorioDados, QStringLiteral("GECN"), {}, {}, {}, kMascaraCnae,
                    QStringLiteral("9"), QStringLiteral("36"), QStringLiteral("Consulta CNAEF")};
  ConsultaGeral = true;
  lblNome->setText(QStringLiteral("&Descrição :"));
  dbedtNome->SetMaxLength(254);
  dbedtNome->setMinimumWidth(520);
}

bool TfrmCnaefCad::VerificaRegistro() {
  CompletaCodigo(*DataSourceAtual->DataSet(), 7);
  return true;
}

TfrmCnaefCon::TfrmCnaefCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(
      QStringLiteral("Cadastro de C.N.A.E.F - (Código Nacional de Atividade Econômica Fiscal)"));
  if (!AbreTabela(QStringLiteral("GECN"), {}, {}, {}, true)) return;
  tab->FieldByName(QStringLiteral("CODIGO"))->SetEditMask(kMascaraCnae);
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 80);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 520);
  // The listing is by code only.
  grpOrdem->hide();
  resize(720, 420);
}

bool TfrmCnaefCon::PodeExcluir() {
  return ConfereExclusao(UsosCnae(tab->FieldByName(QStringLiteral("CODIGO"))->AsString()));
}

std::unique_ptr<TReport> TfrmCnaefCon::CriaRelatorio(const TIntervaloRelatorio&) {
  return RelatorioListagem(QStringLiteral("CODIGO NACIONAL DE ATIVIDADE ECONOMICA FISCAL"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 9},
                            {QStringLiteral("NOME"), QStringLiteral("DESCRICAO"), 80}});
}
