PAD:ON
INYOU:＞ 
TITLE:ON
SANSYO:ON

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* *N* *I*
こんにちは。今日は良い天気ですね。明日も晴れるでしょうか。どうぞよろしく。

ATO:
*H*年 *w*
以上です。

