// An answer is read up to 64 KiB and no further: a longer or endless one fails
// the call and says so, naming the URL, instead of filling the station's memory.
#include <gtest/gtest.h>

#include <string>

#include "platform/http/curl_http_transport.h"
#include "tests/shopfloor/client_fixture.h"

namespace shopfloortest {
namespace {

constexpr std::size_t kLimit = 64 * 1024;

struct AnswerCase {
  const char* name;
  std::size_t bytes;  // the body, or the chunk sent again and again when endless
  bool endless;
  bool accepted;
};

TEST_F(ClientTest, AnAnswerIsReadUpTo64KiB) {
  ASSERT_EQ(platform::HttpLimits{}.maxAnswerBytes, kLimit);
  const AnswerCase cases[] = {
      {"exactly the limit", kLimit, false, true},
      {"one byte past the limit", kLimit + 1, false, false},
      {"a megabyte", 1000 * 1000, false, false},
      {"an endless chunked answer", 16 * 1024, true, false},
  };
  platform::CurlHttpTransport transport;
  const std::string url = service.url() + "/model-line";
  for (const AnswerCase& answerCase : cases) {
    SCOPED_TRACE(answerCase.name);
    service.answer("/model-line",
                   {200, std::string(answerCase.bytes, 'x'), "", answerCase.endless});

    const platform::HttpAnswer answer = transport.postForm(url, {{"barcode", kBarcode}});

    EXPECT_EQ(answer.ok, answerCase.accepted) << answer.failure;
    if (answerCase.accepted) {
      EXPECT_EQ(answer.body.size(), answerCase.bytes);
      EXPECT_EQ(answer.failure, "");
    } else {
      EXPECT_EQ(answer.body, "");
      EXPECT_EQ(answer.failure, "POST " + url +
                                    ": the answer was longer than 64 KiB; the shop-floor service "
                                    "answers with a short text, so check that ServiceUrl points "
                                    "at it");
    }
  }
}

TEST_F(ClientTest, TheAnswerLimitIsOneSetting) {
  service.answer("/model-line", {200, std::string(101, 'x'), ""});
  platform::HttpLimits limits;
  limits.maxAnswerBytes = 100;
  platform::CurlHttpTransport transport(limits);

  const platform::HttpAnswer answer =
      transport.postForm(service.url() + "/model-line", {{"barcode", kBarcode}});

  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.failure.find("the answer was longer than 100 bytes"), std::string::npos)
      << answer.failure;
}

}  // namespace
}  // namespace shopfloortest
