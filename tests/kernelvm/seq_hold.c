/* seq_hold CLIENT:PORT: connects a sequencer port of its own to the card's
 * port and stays, as a sound server's MIDI bridge does. The kernel's client
 * then keeps the card's raw MIDI output open: a raw open gets EBUSY. */
#include <alsa/asoundlib.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    snd_seq_t *seq;
    snd_seq_addr_t dest;
    int port;
    if (argc < 2 || snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return 2;
    if (snd_seq_parse_address(seq, &dest, argv[1]) < 0)
        return 2;
    snd_seq_set_client_name(seq, "seq_hold");
    port = snd_seq_create_simple_port(seq, "hold", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                      SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0 || snd_seq_connect_to(seq, port, dest.client, dest.port) < 0) {
        fprintf(stderr, "seq_hold: cannot connect to %s\n", argv[1]);
        return 1;
    }
    printf("holding %s\n", argv[1]);
    fflush(stdout);
    pause();
    return 0;
}
