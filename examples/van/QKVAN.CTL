; VAN host profile
PAD:ON
INYOU:> 
TITLE:ON
RESNUM:ON
SANSYO:ON
NICKNAME:ハナコ

MAE:
*I*さん、こんばんは。ハナコです。

ATO:
それでは当日よろしくお願いします。
(*Y*/*M*/*D* *h*:*m*)

