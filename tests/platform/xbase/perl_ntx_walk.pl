#!/usr/bin/perl
# Prints an NTX file's header and keys in order through Perl's XBase::Index (an independent
# reader): "expr<TAB>..", "keysize<TAB>n", "unique<TAB>0|1", then "hexkey<TAB>recno" lines.
use strict;
use warnings;
use XBase::Index;

my $file = shift or die "usage: perl_ntx_walk.pl FILE.NTX\n";
my $index = XBase::Index->new($file, 'type' => 'C') or die XBase::Index->errstr;
print "expr\t$index->{'key_string'}\n";
print "keysize\t$index->{'key_length'}\n";
print "unique\t", ($index->{'unique'} ? 1 : 0), "\n";
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
    print unpack('H*', $key), "\t$recno\n";
}
