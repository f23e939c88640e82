#include "livros/assinaturas_layout.h"

#include "platform/report/report.h"

void TBlocoAssinaturas::Preenche(const QStringList& contador, const QStringList& socios,
                                 bool imprimeContador, bool imprimeSocios) {
  rpmContador->Lines = contador;
  rpmSocios->Lines = socios;
  espacoContador->Enabled = bandaContador->Enabled = imprimeContador && !contador.isEmpty();
  espacoSocios->Enabled = bandaSocios->Enabled = imprimeSocios && !socios.isEmpty();
}

TBlocoAssinaturas CriaBlocoAssinaturas(TReport& r, TRBand* pai, int largura, int linha) {
  TBlocoAssinaturas b;
  const auto memo = [&](TRBand* banda, const QString& nome) {
    TRMemo* m = banda->Add<TRMemo>(nome);
    m->WordWrap = false;
    m->Width = largura;
    m->Height = linha;
    banda->Height = linha;
    return m;
  };
  b.espacoContador = r.AddChild(pai, QStringLiteral("ChildBand1"));
  b.espacoContador->Height = 4 * linha;
  b.bandaContador = r.AddChild(b.espacoContador, QStringLiteral("ChildBand2"));
  b.rpmContador = memo(b.bandaContador, QStringLiteral("rpmContador"));
  b.espacoSocios = r.AddChild(b.bandaContador, QStringLiteral("ChildBand3"));
  b.espacoSocios->Height = 4 * linha;
  b.bandaSocios = r.AddChild(b.espacoSocios, QStringLiteral("ChildBand4"));
  b.rpmSocios = memo(b.bandaSocios, QStringLiteral("rpmSocios"));
  return b;
}
