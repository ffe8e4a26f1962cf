#include "app/program.h"

#include "app/main_form.h"
#include "framework/application.h"

int RunVelmora(std::unique_ptr<Backend> backend, std::vector<std::string> args) {
  TApplication app(std::move(backend));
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
  app.Run();
  return 0;
}
