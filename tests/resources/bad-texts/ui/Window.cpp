// The front end holds the texts.
const char* kText = "ﾌｧｲﾙが見つかりません";
