EDIT:code -g {pad}:{line} {article}
