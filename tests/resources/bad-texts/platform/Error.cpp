// A comment may say "ﾌｧｲﾙが見つかりません"; the literal below may not.
const char* kText = "ﾌｧｲﾙが見つかりません";
