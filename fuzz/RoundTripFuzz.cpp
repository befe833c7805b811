// libFuzzer target for the printer: the input bytes are the choices of a model built through
// the API (ApiModels.h), in each form of the model in turn; the model is printed, read into a
// fresh logic component of the same settings and printed again, and the two texts must be
// equal, and every variable and term read the same, with the same degrees. A difference is a
// finding: it is written out with the first print, and the run aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ApiModels.h"

namespace {

using namespace tarnwick;

template <typename TForm>
void Check(const std::uint8_t* Data, std::size_t Size) {
  apimodels::TByteChoices Choices(Data, Size);
  std::string Printed;
  const std::string Fault = apimodels::RoundTrip<TForm>(Choices, 3, 24, &Printed);
  if (Fault.empty()) return;
  std::fprintf(stderr, "PRINT DOES NOT READ BACK (%s)\n%s\n--- printed ---\n%s\n", TForm::Name(), Fault.c_str(),
               Printed.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  Check<apimodels::TOwnedForm>(Data, Size);
  Check<apimodels::TCountedForm>(Data, Size);
  return 0;
}
