#!/usr/bin/perl
# Prints every row of a table through Perl's XBase (an independent reader): one line per row,
# the deletion flag (0 or 1) and then each field's value in hex (trailing blanks removed), tab-separated.
use strict;
use warnings;
use XBase;

my $file = shift or die "usage: perl_dbf_read.pl FILE.dbf\n";
my $table = XBase->new($file) or die XBase->errstr;
for my $i (0 .. $table->last_record) {
    my ($deleted, @values) = $table->get_record($i);
    die $table->errstr unless defined $deleted;
    print join("\t", $deleted ? 1 : 0, map { my $v = defined $_ ? $_ : ''; $v =~ s/ +$//; unpack('H*', $v) } @values), "\n";
}
