#!/bin/sh
# Run by the compiler driver in place of its link step (-wrapper): hands the link to LLVM's
# linker, which reads the same arguments as GNU ld, and runs any other step as asked.
#   lld_link.sh LD_LLD COMMAND ARGUMENT...
lld=$1
shift
case "$1" in
  */collect2) shift; exec "$lld" "$@" ;;
  *) exec "$@" ;;
esac
