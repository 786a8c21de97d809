; RTB host profile
PAD:ON
INYOU:> 
TITLE:ON
SANSYO:ON

MAE:
*Y*年*M*月*D*日(*W*) *h*:*m*
*I*さん、こんにちは。

ATO:
それでは、また。
-- 
佐藤花子 (令和*H*年*M*月*D*日)

