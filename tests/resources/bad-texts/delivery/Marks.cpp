// Literals holding two slashes and Japanese text, beside a Japanese comment.
char kMark = 'a'; const char* kUrl = "http://example.org"; // "保存しました"
const char* kSaved = u8"保存しました";
