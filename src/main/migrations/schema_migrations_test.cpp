// The released migration texts never change: every database that applied one
// holds its checksum and would be refused. This pin fails when a text is edited.
#include "main/migrations/schema_migrations.h"
#include "shell/digest/sha384.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quintavo {
namespace {

// Writes bytes as lower-case hex, two digits each, which is the form of the pins. The digest
// arrives as raw bytes in a string and would be unreadable in a failure message without this.
std::string hex(const std::string& bytes) {
  std::string out;
  char pair[3];
  // snprintf returns 2, the length without the terminator, so append takes just the two digits;
  // the third byte of pair holds the terminator. The pointer is read inside append, after snprintf
  // has filled the buffer, whichever argument is evaluated first. The unsigned char matters too: a
  // signed 0xAD would be widened and print as ffffffad.
  for (unsigned char c : bytes) out.append(pair, std::snprintf(pair, sizeof pair, "%02x", c));
  return out;
}

// What a released migration has to remain. The digest is the SHA-384 of the SQL text: 48 bytes, so
// 96 hex digits.
struct Pin {
  // Compared with the migration at the same position in the list, so the pins must stay in version
  // order.
  std::int64_t version;
  const char* description;
  // Covers the SQL text alone; the version and the description are compared on their own.
  const char* sha384;
};

// Hashes each embedded text again and compares it with the pin at the same index. A change of a
// single byte gives another digest, even in white space or in an SQL comment that does not alter
// the schema.
TEST(SchemaMigrations, EveryReleasedTextKeepsItsChecksum) {
  // A new migration brings a new row at the end. The rows already here stay as they are: adjusting
  // one to fit an edited text would make the test pass while databases that hold the old checksum
  // are refused.
  const Pin pins[] = {
      {1, "create_initial_tables",
       "aad600c2888a89817e3dfc2ed8f380637a39edb08ac57c55d77476901087938bdd1f07f493980da9532efd5e396dcb99"},
      {2, "add_sale_id_to_movements",
       "6ad222ca354ff352c53d0fcfb4585c846d86aef7636702cb27efecdb434df49ad31a571aab6ab90f23addfa0ddc9aec2"},
      {3, "add_payment_method_to_movements",
       "1a16c16d40fa34d185c5a597abd44326a0d7f14aa1f648371f9f66eca012b0df45347d29fac13c8e34b25127a825485b"},
      {4, "create_customers_table",
       "e0f34b91963f5773abeea809187901e5c3e0d8527dc3a56a847360c1a8f2f074b4f2660a574685f09479e024a2e60b84"},
      {5, "add_customer_id_to_movements",
       "c3dce1c01cd92afc15ac4d3816499067049c1efcc52b34bd222698e8683a7b3224c6eaa2cba74bd48a92eebfda74b6dd"},
      {6, "create_sale_payments_table",
       "303e99022b9efa2ebf4fc247dafec4e9e0d923780d768f1ec1ca25f08752cb4703d45912e6ba1ddc31c14ebe8cf19044"},
      {7, "create_customer_payments_table",
       "6a74d52d475e954d2f457306e56638a4e1d9e235d91c09a38743ebb2584a22c56ac7785f6cdb8c06c3199c5caaab8754"},
      {8, "create_cash_session_tables",
       "3f8a6f3e650a70650402a41157be2688f662316793f7b24d91e5b31ddd042b4db00014d9866145b8e0a7601aff35562c"},
      {9, "create_quotes_table",
       "664ae0f179d5c33e8996dde434c9142801df531e7e69b95a6b7e2454b1925058944f8b85dbaf26ad564a328bd0a80319"},
      {10, "add_photo_to_products",
       "8ed39c9797aa621abe12d3616b03ba669739b5c97fa703db337b21d0ddc1df4ef9cd581628f3b60581f1d432d557864b"},
      {11, "create_bills_table",
       "826a36b6de4b129adcd6884f0311afc61db868ffb5b452ccfe7a262ceb1e3b11605b91678217d3ddd4257b47a66bc97f"},
      {12, "add_expiry_date_to_products",
       "31fe4edc99f6eda8c56d7af05c971520cbfd7b9efa2ec24d20e2236ca5560268dc0676d407d587dec20f732078eebe00"},
      {13, "add_barcode_to_products",
       "9c29ef20b44eff2ae911d15d57086de957b97348c8bdc3b1f4b5cdc72b41ac0d333b4bda0d029cbff3e9dd7f17b72472"},
      {14, "create_combos_tables",
       "e273cbd8b43bcbc02d05a667eefb1d7ffb4d38d60af2d90ccd248878087c93b6717d5b8b10981764a15c641a31e272e4"},
      {15, "create_operators_and_tag_movements",
       "af3a5c16c5568cadc3ae755cd1aa3e9cb0c0b42c5983ccd0533b94f14f607881f011874da73bbfd009418c78d70c1628"},
      {16, "create_sales_goals_table",
       "17d71e44b556cfd5693d7b96710df883a9056f202a46f826731836a17525b0596f330b18258779c642b158899871c71d"},
      {17, "add_prospect_to_quotes",
       "d3aab1dad3282fe901f991bbfadb08780c68cde2fc1e0669a518bcf5a08d28b9a0e578fcb8265b8e586a80e76c0ba548"},
      {18, "create_cancelled_sales_table",
       "f8e67816d1e46546bae2c55eba342c97eda53e42510739188adbebfd327247da8c7955247eb73c347c32a98fbe42856c"},
      {19, "add_expiry_and_followup_to_quotes",
       "609951c3d1d56e9f5d48647995dea1f580a901fdf57c5de6e6f64068bbb5d8d4cb8354a603748192709774839d16a535"},
      {20, "add_extra_fields_to_bills",
       "0eb9f516d79df7d60beaf2a1b41afca690de67e5ece4e20ca6d84d2ee71a2fb6705f1d067dc3aff8721f26b88c6b7c54"},
      {21, "create_suppliers_table",
       "17850448dd1457bb19e073c7f25a80b91443350068df691019007d576f2fb212e773dba7e1d3fe790a6552eee40437d1"},
      {22, "add_extra_fields_to_customers",
       "36413a6e89bce1c8d9c76f358d19f564ab620ecb32b9037710e91a78ddd1a01e71b95e9b608e163542429e918b79baa5"},
      {23, "drop_unused_suppliers_add_combo_id",
       "cdd3aa8cccb8a4c9356a6a2f4de40850384d84b2eefe64675b526e10ce26a2430cd00e64aeb01fd9cadfc889dc48d09f"},
      {24, "add_commission_pct_to_operators",
       "03d5198bb8ece69a3625c59607f1b602463fff098d44de6b43bcb55cf261f32bf5f5e41510a36e566005ed57f23f3ed8"},
      {25, "create_loyalty_redemptions_table",
       "d2ae6bc9ccb656b9f0a78c5361f50c7979732e01d43c391654fee5e38df3fbdad2ff893bc5e7b75085886f79f505fffe"},
      {26, "add_more_stock_categories",
       "aad91d72da6588a8616ff328cce305b432e43f67541f6aa841ea5d71c7f148c627c0dfdda36fa1c9081c928a6c448f13"},
      {27, "add_is_owner_to_operators",
       "86fd97b4fa4a6f175e60deac6f5f7c483e89f12ffe692807ff215adc472e29505264bb6e0c2403ef57a6a0782fc58e43"},
      {28, "add_password_to_operators",
       "e24ae0123eb488b086c989244e2fd08c147fbf8eb987988f18bb496a51b01b1b4ece360dabe9cf510acd4ac04ec6314f"},
      {29, "add_volume_ml_to_products",
       "c6cdda05d5f1b4e586d5381bdd1acefc2f783ec2e75bb06147def44618130c32a6dd83860c1f740915c60d6555ed85b3"},
      {30, "create_requests_table",
       "37e0ee8c1caad52da9e7bb6f12a27e100213a0622870e6936027bf8b55ccb16e03d28f5612c3bf55c0feda191cbdffad"},
      {31, "add_min_stock_and_supplier_to_products",
       "da9c63d8bb5eab4a7c9d46fb5d736b074377ae843e5c542165cafe5cb3cee61cfd1db6497ec11624c6550992f5f9a4fa"},
      {32, "create_ifood_orders_table",
       "548c1053eba693378fc9da241ef5613224938d47a52f2b13c50e21230c1b47facde10ea4b27a8fdf4dc25ff1c1e8c2e6"},
      {33, "add_performance_indexes",
       "d20942003f686f54e1b09e6c4f9090526b8254dfacf610511cfec9196d1e35db370dd1c92c27a299d57a4883aa263029"},
      {34, "create_audit_logs_table",
       "11c78a9df5ed11c5aace34001382274c37169735c92ad863e1e09e6ece4ead6d61bac3e7d18f61194781bc8af25752b8"},
      {35, "add_operational_fields_to_customers_bills_requests_and_expenses",
       "e0d714baeccc897b47dbaeee99e848007da666f1a935eb84dc9e3f1b4e1aac58949c0b63ef6910d1e3dc43d09a753a8c"},
      {36, "create_product_presentations",
       "5087de3428c4591e821e9d47689df308080ca71e2506581b7c4e39b75c96cc07d9d46a6a6762c1ff55d333f57cb4d558"},
      {37, "add_package_promotions_and_price_history",
       "60dfa2b58706530850bf092bfc6b323428fc0757b06800d729fb061d5dec0e97dd311a7f9adf07e7bfef2ad181607a86"},
      {38, "create_delivery_pro_tables",
       "5bb277239619d3f0fc4e58f88a65709796b45c7a75bb24703cae390cd6a3efb265103248ae952c7bd0a95be37774b9ab"},
      {39, "expand_delivery_pro_features",
       "6048cb606e752a4d852d530723f67057b6e09f042642358637a6920b80bf1b38c7196b6c4315354e9d1a8cc8f0bcbe53"},
      {40, "add_delivery_store_branding",
       "df26f6091ea01b32ec9e7549e3cde1ebf4444ed9c16db5f1e051a2dd226ede931cb9000f941182c789f609420b41229d"},
      {41, "add_delivery_operation_configuration",
       "a769e8127153e9cebb6595aed3dccefc6e8468ba75ebc07d5f1592662e4d05a147049de94eeb6a853c867d0a1bea13ed"},
      {42, "add_sales_report_fields",
       "66896de683255d298e7b12ae88d286cfddaf0a2101fd71486fd455d64260bfe0d186a5d25c7215b1a512ee2cbacff843"},
      {43, "create_product_price_history_and_lots",
       "0248e83a189027827d4d0969b477cba58d7c81af53cd4d5fb2081f8a148bbdf50d522f08f2d5df4f20f381c7517978fb"},
      {44, "add_product_unit_promotions",
       "a7579b4f94a1596894276154e16389476c3d47bdcc02ec5e0479fd35d2fe6261a8c899dd7f49f151846fe5452acd6056"},
      {45, "create_structured_suppliers",
       "78e7c2a73e65529cc69ddb389637a0779884b5e65de0aee55981d1a55ec09edf4efdb908bddebfaaa26496ad32a27b74"},
      {46, "add_operator_roles_and_permissions",
       "93964ead9713c5950165a1a6a9c6096c9a8e2d6f8e358926091b989a0df93ee263e6ae9c4e1dad268e9368aedc37dd20"},
      {47, "add_card_reconciliation_fields",
       "3a6197dc2f46c6a0eac53abcbd1186529ddd88a4c3e704c73f085d707be460df07175a3fb70239e86d6191589fad2fee"},
      {48, "preserve_existing_operator_access",
       "2d0196401bfa88e504e11dde4187327cf4004751d14ea5fa67e51992b1076a1e01610eb78b0ab4c2f3c863cd82154cd2"},
      {49, "add_product_lot_adjustment_note",
       "833436e43757f4db357f2b8003971e42f118baf5628de7cbc141925554469ac686de5c7b35358c1c23ab32f1a3032c17"},
      {50, "archive_products_instead_of_deleting",
       "6752169eb43b294443d54805d54c44a907ffdae31f1a26364739b2fbfb42e4195ab5604301d73179a0a3f361b8337423"},
      {51, "add_quantity_promotions",
       "7c41052ecaf511505eec741aafc1511be3e0cf8162f25c7ac73822cf4f753c7bda5a514c68a0a43afaf28815dde98291"},
      {52, "add_due_date_to_fiado_payments",
       "6d3b2b9bbd626a39d3252118300f5f8e0f71146666c36d2c6d006dd8724bf1eff70dc31d929fa2563e14b827da05382f"},
      {53, "add_operator_management_details",
       "bce983b1c67f4785aca356c60e79ab5ebe51f7ea3bf241dfc8d5ecd257141062200f98b641529c1c502fe039b494c530"},
      {54, "add_sale_payments_date_index",
       "256a3ec009fcf3375fa10124d7c925ac69f9a152653e0c17aa2f9944c18a164ebc8fa824f16bc78ad65805f8fa2e584b"},
      {55, "create_sale_summaries",
       "173f3a5360ad54b01cb170c74d70ec1f80b3bbc08aa8de24bc90051de5dc880cfd1158b1abda77e578d8179d695a3d42"},
  };
  auto list = schema_migrations();
  // Stops the test when a migration has no pin or a pin has no migration. It also keeps pins[i] in
  // the loop below within the array.
  ASSERT_EQ(list.size(), std::size(pins));
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Adds the description to any failure in this round, so the message names the migration and
    // not just an index.
    SCOPED_TRACE(list[i].description);
    // Version and description are checked besides the digest, so a renumbered or renamed migration
    // fails even when its SQL is untouched.
    EXPECT_EQ(list[i].version, pins[i].version);
    EXPECT_EQ(list[i].description, pins[i].description);
    EXPECT_EQ(hex(shell::sha384(list[i].sql)), pins[i].sha384)
        << "migration " << pins[i].version << " was edited after release";
  }
}

// Looks at three texts for things that an embedding step could lose: the final line break, an SQL
// comment and a letter outside ASCII. Indexes start at zero and versions at one, so list[1] is
// version 2, list[47] is version 48 and list[38] is version 39.
TEST(SchemaMigrations, TextsAreEmbeddedByteForByte) {
  auto list = schema_migrations();
  // Must come before the fixed indexes below, the highest of which is 47; with a shorter list they
  // would read past its end.
  ASSERT_EQ(list.size(), 55u);
  // Line ends and the comment stay as written in the files.
  EXPECT_EQ(list[1].sql, "ALTER TABLE movements ADD COLUMN sale_id TEXT;\n");
  // A comment has no effect on the schema, but its bytes are part of the checksum, so it may not
  // be stripped.
  EXPECT_NE(list[47].sql.find("-- Operators created before roles and permissions existed had full access."),
            std::string::npos);
  // The escape stands for the letter's UTF-8 form, the two bytes C3 A3, as GCC and Clang encode it
  // by default. A text converted to Latin-1 would hold the single byte E3 there and would not be
  // found.
  EXPECT_NE(list[38].sql.find("Cart\u00e3o na entrega"), std::string::npos);
}

}  // namespace
}  // namespace quintavo
