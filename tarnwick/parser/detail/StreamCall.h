// The token stream of one entry-point call of TKVFuzzyLogicParser. Internal to the parser.
#ifndef TARNWICK_PARSER_DETAIL_STREAMCALL_H_
#define TARNWICK_PARSER_DETAIL_STREAMCALL_H_

#include <memory>
#include <string>
#include <utility>

#include "tarnwick/common/TextStream.h"
#include "tarnwick/model/detail/HandlerCall.h"
#include "tarnwick/parser/FuzzyLogicTokenStream.h"
#include "tarnwick/parser/KVFuzzyLogicParser.h"
#include "tarnwick/platform/Streams.h"
#include "tarnwick/platform/detail/LifeWatch.h"

namespace tarnwick::detail {

// FStream is a new token stream over AString for the life of the call; the stream of the
// enclosing call comes back before the call's own is freed, on every way out. So entry points
// nest: an event handler may parse or evaluate another text in the middle of a parse. The
// parser is held for the call: a handler that frees it stops the call (its event raises), and
// the stream is then put back into nothing.
class TStreamCall {
 public:
  TStreamCall(TKVFuzzyLogicParser& Parser, const std::string& AString, const TEncoding* Encoding)
      : FParser(Parser),
        FParserHeld(&Parser, kParserKind),
        FStream(Parser.CreateStream(std::make_unique<TKVStringStream>(AString, Encoding), Encoding)),
        FOuter(std::exchange(Parser.FStream, FStream.get())) {}
  ~TStreamCall() {
    if (FParserHeld.Alive()) FParser.FStream = FOuter;
  }
  TStreamCall(const TStreamCall&) = delete;
  TStreamCall& operator=(const TStreamCall&) = delete;

 private:
  TKVFuzzyLogicParser& FParser;
  const TLifeWatch FParserHeld;
  std::unique_ptr<TFuzzyLogicTokenStream> FStream;
  TFuzzyLogicTokenStream* const FOuter;
};

}  // namespace tarnwick::detail

#endif  // TARNWICK_PARSER_DETAIL_STREAMCALL_H_
