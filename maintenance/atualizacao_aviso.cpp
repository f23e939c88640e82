// The version check as the user meets it: the support window's button (with its messages)
// and the main window's update timer (silent, in the background).
#include <QApplication>
#include <QLabel>

#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "maintenance/atualizacao.h"
#include "maintenance/atualizacao_form.h"
#include "platform/dbe/syncscope.h"
#include "platform/net/http_espera.h"
#include "platform/ui/message_service.h"

namespace {

QString gAvisoVersaoPendente;  // a newer version the timer found and has not shown yet
bool gAvisoEmAndamento = false;
bool gAvisoMostrando = false;
bool gAvisoBotao = false;

void AvisoAtencao(const QString& texto) {
  platform::ui::MessageBox(texto, QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
}

// A modal window or a batch process must not be interrupted by the notice: it waits for a
// later tick.
void AvisoMostraPendente() {
  if (gAvisoVersaoPendente.isEmpty() || gAvisoMostrando) return;
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
      dbe::TSyncScope::Open())
    return;
  const QString versao = gAvisoVersaoPendente;
  gAvisoVersaoPendente.clear();
  gAvisoMostrando = true;
  MostraAvisoAtualizacao(versao, frmTorvik);
  gAvisoMostrando = false;
}

}  // namespace

void MostraAvisoAtualizacao(const QString& versaoSite, QWidget* pai) {
  TfrmSuporteWeb frm(pai);
  frm.lblVersao->setText(frm.lblVersao->text() + versaoSite + QLatin1Char(')'));
  frm.lblDesc->setText(QStringLiteral("Versão Atual: (") + VersaoPrograma +
                       QStringLiteral(")  /  Versão do Site: (") + versaoSite +
                       QLatin1Char(')'));
  platform::ui::ExecDialog(frm);
}

void VerificaAtualizacoes(QWidget* pai) {
  if (gAvisoBotao) return;  // the window stays alive meanwhile: a second press waits its turn
  gAvisoBotao = true;
  const QString servidor = EnderecoServidorSuporte();
  const net::TOpcoesHttp opcoes = OpcoesServidorSuporte();
  TConsultaVersao c;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  net::ExecutaSemCongelar([&] { c = ConsultaVersaoSite(servidor, opcoes); });
  QApplication::restoreOverrideCursor();
  gAvisoBotao = false;
  switch (c.estado) {
    case TConsultaVersao::Conexao:
      AvisoAtencao(QStringLiteral(
          "Verificação não foi realizada por problemas de conexão. Verifique se o acesso a "
          "Internet está funcionando e tente novamente."));
      break;
    case TConsultaVersao::Indisponivel:
      AvisoAtencao(QStringLiteral("Website offline, tente mais tarde!"));
      break;
    case TConsultaVersao::Ok:
      if (OfereceAtualizacao(VersaoPrograma, c.versao))
        MostraAvisoAtualizacao(c.versao, pai);
      else
        AvisoAtencao(QStringLiteral("Não existe atualizações disponíveis no momento."));
      break;
  }
}

void VerificaNovaVersao() {
  AvisoMostraPendente();
  if (gAvisoEmAndamento || HorasAvisoAtualizacao <= 0) return;
  const QDateTime agora = QDateTime::currentDateTime();
  if (ProximoAvisoAtualizacao.isValid() && agora < ProximoAvisoAtualizacao) return;
  ProximoAvisoAtualizacao = agora.addSecs(qint64(HorasAvisoAtualizacao) * 3600);
  gAvisoEmAndamento = true;
  const QString servidor = EnderecoServidorSuporte();
  const net::TOpcoesHttp opcoes = OpcoesServidorSuporte();
  const QString local = VersaoPrograma;
  QObject* contexto = frmTorvik ? static_cast<QObject*>(frmTorvik) : qApp;
  net::ExecutaAoFundo(contexto, [servidor, opcoes, local]() -> std::function<void()> {
    TConsultaVersao c;
    try {
      c = ConsultaVersaoSite(servidor, opcoes);
    } catch (...) {
      c.estado = TConsultaVersao::Conexao;  // silent, as every failure of this check
    }
    return [c, local] {
      gAvisoEmAndamento = false;
      if (c.estado != TConsultaVersao::Ok || !OfereceAtualizacao(local, c.versao)) return;
      gAvisoVersaoPendente = c.versao;
      AvisoMostraPendente();
    };
  });
}

void InstalaAvisoAtualizacao() { AoVerificarNovaVersao = VerificaNovaVersao; }

bool VerificacaoEmAndamento() { return gAvisoEmAndamento; }
