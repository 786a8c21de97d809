PAD:ON

