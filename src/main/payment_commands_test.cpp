// The payment commands as the page meets them: the real program over the
// loopback transport, its providers played by a fake service on 127.0.0.1.
// No secret is stored here: the program's own credential-store entries are
// shared by every test in the session, so these cases use records without
// secrets (the secret paths are tested with private store entries beside the
// PIX and Point code).
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "shell/testing/fake_provider.h"
#include "main/testing/host_process.h"
#include "shell/testing/qr_decode.h"
#include "shell/testing/temp_dir.h"

namespace quintavo {
namespace {

using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::HostProcess;
using quintavo::testing::TempDir;

// The fake provider returns this link, and the test expects it back both as text and inside the QR
// image.
const std::string kLink = "https://checkout.infinitepay.io/loja/abc123";

// The length comes from the decoder because PNG data holds zero bytes, at which a plain C string
// would end. GLib allocates the buffer, so g_free must release it.
std::string png_of(const std::string& base64) {
  gsize size = 0;
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(base64.c_str(), &size), &g_free);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// The order of the members matters. The host needs the folder's path and the fake's address when
// it is constructed, and as the last member it is destroyed first, while both still exist.
class PaymentCommands : public ::testing::Test {
 protected:
  TempDir scratch;
  std::filesystem::path data = scratch.path() / "dados";
  FakeProvider fake;
  // Both provider addresses lead to the same fake, so its queue of answers and its list of
  // requests are shared by the two providers.
  HostProcess host{data,
                   {{"QUINTAVO_TEST_MP_API_BASE", fake.origin()},
                    {"QUINTAVO_TEST_INFINITEPAY_API_BASE", fake.origin()},
                    {"QUINTAVO_TEST_HTTP_TIMEOUT_MS", "3000"}}};
};

TEST_F(PaymentCommands, InfinitePayChargeFromSavedSettingsToApproval) {
  // With nothing saved yet the answer is a success holding null, not an error.
  auto none = host.invoke("get_pix_integration");
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none.value().is_null());

  // The handle is saved with its "$" and read back the same way, while the request to the provider
  // further down carries "loja" without it.
  Json config = {{"provider", "infinitepay"}, {"infiniteHandle", "$loja"}, {"pbComPort", "COM3"}};
  auto saved = host.invoke("save_pix_integration", {{"config", config}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(saved.value().is_null());
  auto loaded = host.invoke("get_pix_integration");
  ASSERT_TRUE(loaded.ok());
  // The record comes back with all 22 fields though three were sent; one that was not given, such
  // as mpAccessToken, is present as null.
  EXPECT_EQ(loaded.value().size(), 22u);
  EXPECT_EQ(loaded.value()["infiniteHandle"], "$loja");
  EXPECT_TRUE(loaded.value()["mpAccessToken"].is_null());

  // The answer has to be queued before the command is invoked, because the program calls the
  // provider while the command runs.
  fake.push(FakeAnswer::json(200, R"({"slug":"abc123","url":")" + kLink + R"("})"));
  auto charge = host.invoke("create_pix_charge", {{"amount", 19.99}, {"description", "Venda 42"}});
  ASSERT_TRUE(charge.ok()) << charge.error();
  EXPECT_EQ(charge.value()["qrCode"], kLink);
  // Decodes the picture itself, so a valid image of some other text would fail.
  EXPECT_EQ(quintavo::testing::decode_qr_png(png_of(charge.value()["qrCodeBase64"])), kLink);
  auto link_request = fake.requests().back();
  // The whole body is matched, so an extra field fails too. The amount goes out in cents, 19.99 as
  // 1999, and the order number is left to a pattern because it is made by the program.
  EXPECT_TRUE(std::regex_match(
      link_request.body,
      std::regex(
          R"re(\{"handle":"loja","items":\[\{"description":"Venda 42","price":1999,"quantity":1\}\],"order_nsu":"quintavo-[0-9]+"\})re")))
      << link_request.body;

  fake.push(FakeAnswer::json(200, R"({"success":true,"paid":true})"));
  auto status = host.invoke("check_pix_charge", {{"paymentId", charge.value()["paymentId"]}});
  ASSERT_TRUE(status.ok()) << status.error();
  // Comparing the full text shows that the page gets the status alone, with none of the provider's
  // own fields.
  EXPECT_EQ(status.value().dump(), R"({"status":"approved"})");
  EXPECT_EQ(fake.requests().back().target, "/payment_check");
}

TEST_F(PaymentCommands, RefusalsReachThePageAsTexts) {
  struct Case {
    const char* cmd;
    Json args;
    std::string error;
  };
  // These run with no settings saved. The order with amount 0 gets the message about the amount
  // and the one with 5 the message about the settings, which fixes the order of the two checks.
  // The token in the last case has the right beginning but is still refused as incomplete.
  const Case before_settings[] = {
      {"create_pix_charge", {{"amount", 10}}, "Nenhuma integração Pix configurada"},
      {"check_pix_charge", {{"paymentId", "1"}}, "Nenhuma integração Pix configurada"},
      {"list_mp_point_terminals", Json::object(), "Configure o Mercado Pago primeiro"},
      {"setup_mp_point_terminal", {{"terminalId", "T1"}}, "Configure o Mercado Pago primeiro"},
      {"create_mp_point_order", {{"amount", 0}, {"externalReference", "venda_1"}}, "Informe um valor válido"},
      {"create_mp_point_order",
       {{"amount", 5}, {"externalReference", "venda_1"}},
       "Configure o Mercado Pago em Configurações"},
      {"check_mp_point_order", {{"orderId", "ORD1"}}, "Configure o Mercado Pago em Configurações"},
      {"cancel_mp_point_order", {{"orderId", "ORD1"}}, "Configure o Mercado Pago em Configurações"},
      {"save_pix_integration",
       {{"config", {{"provider", "mercadopago"}, {"mpAccessToken", "APP_USR-curto"}}}},
       "Cole o Access Token de produção completo, iniciado por APP_USR-."},
  };
  for (const auto& c : before_settings) {
    auto answer = host.invoke(c.cmd, c.args);
    // A refusal is still an answer with status 200 that carries its error text, so another status
    // would mean that the call itself had failed.
    ASSERT_EQ(answer.status, 200) << c.cmd;
    EXPECT_FALSE(answer.ok()) << c.cmd;
    EXPECT_EQ(answer.error(), c.error) << c.cmd;
  }
  EXPECT_FALSE(std::filesystem::exists(data / "pix_integration.json")) << "a refused save writes no file";
  // A record that cannot be read is refused with a message naming both the field and the command.
  auto bad_record = host.invoke("save_pix_integration", {{"config", {{"provider", "none"}, {"efiSandbox", "sim"}}}});
  EXPECT_NE(bad_record.error().find("efiSandbox"), std::string::npos) << bad_record.error();
  EXPECT_NE(bad_record.error().find("save_pix_integration"), std::string::npos) << bad_record.error();
  // Each refusal above must be decided within the program, before a request goes out to a
  // provider.
  EXPECT_EQ(fake.request_count(), 0u);
}

}  // namespace
}  // namespace quintavo
