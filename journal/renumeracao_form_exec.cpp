// The two runs of TfrmRenumeracao.
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

#include "core/funcoes.h"
#include "journal/renumera.h"
#include "journal/renumeracao_form.h"
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

namespace {

// Lists the accounts the chart lacks, one box each; Cancel stops the listing.
void MostraContasAusentes(const TConfigReprocessa& c, const TResultadoMes& r, int mes) {
  for (const QString& conta : r.ContasAusentes)
    if (MessageDlg(MensagemContaAusente(c, conta, mes), QStringLiteral("Atenção!"), mtWarning,
                   mbOKCancel) != mrOk)
      return;
}

}  // namespace

void TfrmRenumeracao::Processa() {
  const QString ano = cbxAno->currentText();
  const TConfigReprocessa config = TConfigReprocessa::DaEmpresa(empresa_, ano);
  TAcompanhamentoJanela acompanhamento(lblDesc, Guage, [this] { return PedeCancelar(); });
  // OK by its Alt+letter leaves no field: what was typed is taken as leaving would take it.
  BMmesIni->interpretText();
  BMmesFim->interpretText();
  const int inicial = BMmesIni->value(), final = BMmesFim->value();
  for (int m = inicial; m <= final; ++m) {
    const TResultadoMes r = ReprocessaMes(config, m, &acompanhamento);
    if (r.Fim == TFimMes::ContasAusentes) MostraContasAusentes(config, r, m);
    if (r.Fim != TFimMes::Concluido) return;
    // the mark taken off is shown at once; a cancel asked during the month stops here
    MostraMarcados();
    if (m < final && acompanhamento.Cancelar()) return;
  }
  const QString inicio = QStringLiteral("Os documentos, saldos e os movimentos da empresa ") +
                         nomeEmpresa_;
  const QString texto =
      inicial == final
          ? inicio + QStringLiteral(" foram reprocessados no mês de %1 de %2 com sucesso!")
                         .arg(NomeMes(inicial), ano)
          : inicio + QStringLiteral(" foram reprocessados do mês de %1 até %2 de %3 com sucesso !")
                         .arg(NomeMes(inicial), NomeMes(final), ano);
  MessageDlg(texto, QStringLiteral("Informação !"), mtInformation, mbOK);
}

void TfrmRenumeracao::Renumera() {
  TPedidoRenumeracao p;
  p.Empresa = empresa_;
  p.Ano = cbxAno->currentText();
  p.Mes = cbxMes->currentText().left(2).toInt();
  p.Ordem = cbxClassi->currentText() == QLatin1String("DATA") ? TOrdemRenumeracao::Data
                                                               : TOrdemRenumeracao::Documento;
  bool ok = false;
  p.Inicio = medtNLanc->text().trimmed().toInt(&ok);
  if (!ok) p.Inicio = 1;
  TAcompanhamentoJanela acompanhamento(lblDesc, Guage, [this] { return PedeCancelar(); });
  const TResultadoRenumeracao r = RenumeraMes(p, &acompanhamento);
  switch (r.Fim) {
    case TFimRenumeracao::MesVazio:
      MessageDlg(QStringLiteral("Mês ou ano selecionado não contém lançamentos.\rSelecione outro "
                                "mês para efetuar a renumeração."),
                 QStringLiteral("Atenção!"), mtWarning, mbOK);
      focoAposRecusa_ = cbxMes;
      return;
    case TFimRenumeracao::NumerosEsgotados:
      MessageDlg(MensagemNumerosEsgotados(p, r.Lancamentos), QStringLiteral("Atenção !"),
                 mtWarning, mbOK);
      focoAposRecusa_ = medtNLanc;
      return;
    case TFimRenumeracao::Cancelada:
      return;
    case TFimRenumeracao::Concluida:
      break;
  }
  const QString ordem = p.Ordem == TOrdemRenumeracao::Data ? QStringLiteral("Data")
                                                           : QStringLiteral("Documento");
  MessageDlg(QStringLiteral("Renumeração de lançamentos finalizada com sucesso!\rSeus lançamentos "
                            "agora estão renumerados e ordenados por \"%1\".\r\rMÊS RENUMERADO : "
                            "%2\r\rLANÇAMENTOS RENUMERADOS PARA  %3 A %4\r\r")
                 .arg(ordem, cbxMes->currentText(), r.Primeiro, r.Ultimo),
             QStringLiteral("Término da Renumeração !"), mtInformation, mbOK);
}
