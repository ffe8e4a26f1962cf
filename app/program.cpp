#include "app/program.h"

#include "app/main_form.h"
#include "framework/application.h"
#include "framework/conversions.h"

CopyStart StartOnce(Backend& backend, const std::vector<std::string>& args) {
  int32_t amount;
  if (args.size() > 1 && TryStrToInt(args[1], amount))
    return StartAsOnlyCopy(backend, IntToStr(amount), /*resident=*/false);
  return StartAsOnlyCopy(backend, "", /*resident=*/true);
}

void ServeLaterStarts(TApplication& app) {
  app.TakesLaterStart = [](const std::string& request) {
    return MainForm && MainForm->TakesLaterStart(request);
  };
  app.OnLaterStart = [](TObject*, const std::string& request) {
    if (MainForm) MainForm->LaterStart(request);
  };
}

int RunVelmora(std::unique_ptr<Backend> backend, std::vector<std::string> args) {
  const CopyStart copy = StartOnce(*backend, args);
  if (copy == CopyStart::HandedOver) return 0;
  // The running copy answers but is starting or ending: it goes on without this one.
  if (copy == CopyStart::GiveUp) return 1;
  TApplication app(std::move(backend));
  app.SetBesideUnansweringCopy(copy == CopyStart::RunBeside);
  app.SetArguments(std::move(args));
  app.SetTitle("Velmora");
  try {
    CreateForm<TMainForm>();
  } catch (const std::exception& error) {
    // The form could not be built at all (the system refused what the probe needs): say so
    // and end, rather than run without a main form.
    app.ShowException(error);
    return 1;
  }
  ServeLaterStarts(app);
  app.Run();
  return 0;
}
