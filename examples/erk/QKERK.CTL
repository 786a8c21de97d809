; ERK host profile
PAD:ERKMAC
INYOU:> 
TITLE:ON
SANSYO:ON

MAE:
*I*さん、こんにちは。
*N*番の計画、楽しそうですね。

ATO:
以上、よろしくお願いします。
(*Y*/*M*/*D* *h*:*m* 佐藤花子)

