; NIF host profile
PAD:ON
INYOU:> 
SANSYO:ON

MAE:
*I*さん、こんばんは。

ATO:
では、また。
*Y*/*M*/*D*(*W*) *h*:*m* 佐藤花子

