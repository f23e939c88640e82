#include "bench/reports/comandos.h"

#include <cstdio>

#include "bench/journal/arvore.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "platform/ui/message_service.h"

namespace {

std::vector<TComandoBench>& Lista() {
  static std::vector<TComandoBench> lista;  // filled before main by the files' registrations
  return lista;
}

}  // namespace

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso) {
  Lista().push_back({nome, executa, uso});
  return true;
}

const std::vector<TComandoBench>& ComandosBench() {
  return Lista();
}

double SegundosDesde(TRelogioBench::time_point inicio) {
  return std::chrono::duration<double>(TRelogioBench::now() - inicio).count();
}

class TEmpresaDoBench : public platform::ui::Responder {
 public:
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    std::fprintf(stderr, "caixa: %s\n", qPrintable(r.text));
    return {r.defaultResult != platform::ui::mrNone ? r.defaultResult : platform::ui::mrOk, {}};
  }
  std::unique_ptr<TdmMain> dm;
};

void TFechaEmpresaDoBench::operator()(TEmpresaDoBench* e) const {
  platform::ui::SetResponder(nullptr);
  delete e;
}

TEmpresaAbertaBench AbreEmpresaDoBench(const QString& dir) {
  TEmpresaAbertaBench e(new TEmpresaDoBench);
  platform::ui::SetResponder(e.get());
  if (!AbreArvore(dir)) return nullptr;
  e->dm = std::make_unique<TdmMain>();
  if (!AtivaEmpresa(QStringLiteral("0001"))) {
    std::fprintf(stderr, "a empresa 0001 não está em %s\n", qPrintable(dir));
    return nullptr;
  }
  return e;
}
