#include "janelas/perfis_form.h"

#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/perfis.h"
#include "janelas/permissoes.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"

#include <QLabel>
#include <QRadioButton>

using namespace platform::ui;

namespace {

void Atencao(const QString& texto) {
  MessageDlg(texto, QStringLiteral("Atenção !"), mtWarning, mbOK);
}

}  // namespace

TfrmPerfilCon::TfrmPerfilCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setWindowTitle(QStringLiteral("Perfís de usuários"));
  resize(560, 380);
  if (!AbreTabela(QStringLiteral("CTPF"), {}, {}, {}, true)) return;
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 260);
  rbtnDesc->setText(QStringLiteral("&Descrição"));
}

TfrmPadraoCad* TfrmPerfilCon::CriaCadastro() {
  return new TfrmPerfilCad(this);
}

bool TfrmPerfilCon::PodeExcluir() {
  const QStringList usuarios =
      UsuariosDoPerfil(tab->FieldByName(QStringLiteral("CODIGO"))->AsString());
  if (usuarios.isEmpty()) return true;
  Atencao(QStringLiteral("Este perfil não pode ser excluído: os usuários %1 estão associados a "
                         "ele. Altere o perfil desses usuários antes de excluí-lo.")
              .arg(usuarios.join(QStringLiteral(", "))));
  return false;
}

void TfrmPerfilCon::ExcluiRegistro() {
  // Users may have been given the profile since the question.
  if (!PodeExcluir()) return;
  ExcluiPerfil(*tab);
}

std::unique_ptr<TReport> TfrmPerfilCon::CriaRelatorio(const TIntervaloRelatorio&) {
  ImprimeCondensado = true;  // the report entry clears it
  return RelatorioListagem(QStringLiteral("CADASTRO DE PERFIS DE USUARIOS"),
                           {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 6},
                            {QStringLiteral("NOME"), QStringLiteral("NOME COMPLETO"), 30}});
}

TfrmPerfilCad::TfrmPerfilCad(QWidget* parent) : TfrmPadraoCad(parent) {
  setWindowTitle(QStringLiteral("Perfís de usuários"));
  ConsultaCodigo = {DiretorioGeral,
                    QStringLiteral("CTPF"),
                    {},
                    {},
                    {},
                    QStringLiteral("999;0; "),
                    QStringLiteral("9"),
                    QStringLiteral("36"),
                    QStringLiteral("Consulta rápida de Perfís de usuários")};
  ConsultaGeral = true;
  lblNome->setText(QStringLiteral("D&escrição"));
  dbedtNome->setToolTip(QStringLiteral("Descrição do perfil"));
  dbedtNome->setStatusTip(QStringLiteral("Digite uma descrição para o perfil."));
}

bool TfrmPerfilCad::VerificaRegistro() {
  TDataSet& d = *DataSourceAtual->DataSet();
  TField* codigo = d.FieldByName(QStringLiteral("CODIGO"));
  if (!codigo->AsString().trimmed().isEmpty())
    codigo->SetAsString(PreencheZeros(codigo->AsString().trimmed(), 3, true));
  QString campo;
  const QString recusa =
      VerificaPerfil(codigo->AsString(), d.FieldByName(QStringLiteral("NOME"))->AsString(),
                     d.State() == dsInsert, &campo);
  if (recusa.isEmpty()) return true;
  Atencao(recusa);
  QWidget* foco = campo == QLatin1String("NOME") ? static_cast<QWidget*>(dbedtNome)
                                                 : static_cast<QWidget*>(dbedtCodigo);
  if (foco->isEnabled()) foco->setFocus();
  return false;
}

bool TfrmPerfilCad::GravaRegistro(TDataSet& dados) {
  const QString erro =
      GravaDevolvendoDigitado(dados, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                              [&] { GravaPerfil(static_cast<TZrTable&>(dados)); });
  if (erro.isEmpty()) return true;
  Atencao(QStringLiteral("O perfil não foi gravado e nada foi alterado: ") + erro);
  return false;
}
