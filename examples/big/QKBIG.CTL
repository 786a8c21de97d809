; BIG host profile
PAD:ON
INYOU:> 
TITLE:ON
SANSYO:ON

MAE:
*I*さん、こんばんは。

ATO:
では、また。
*Y*.*M*.*D*(*W*) *h*:*m* 佐藤花子

